object F: TForm
  Left = 0
  Top = 0
  Caption = 'Panels '#169' ''x'''
  ClientHeight = 100
  ClientWidth = 200
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = [fsBold]
  object P: TPanel
    Left = 10
    Top = 20
    Width = 100
    Height = 50
    Align = alTop
    Anchors = [akLeft, akTop, akRight]
    BevelInner = bvLowered
    Color = 12632256
    ParentBackground = False
    TabOrder = 0
    ExplicitTop = 8
    DesignSize = (
      100
      50)
    object Q: TPanel
      Left = 1
      Top = 2
      Width = 3
      Height = 4
      Caption = 'Q'
      TabOrder = 0
    end
  end
end
