object F: TForm
  object pm: TPopupMenu
    Left = 48
    Top = 112
    Alignment = paCenter
    object A1: TMenuItem
      Caption = 'One'
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object B1: TMenuItem
      Caption = 'More' +
        ' items'
      object C1: TMenuItem
        Caption = 'Two'
      end
    end
  end
end
