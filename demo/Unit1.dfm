object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'qvGlassButton mini test'
  ClientHeight = 171
  ClientWidth = 380
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object pnl1: TPanel
    Left = 235
    Top = 120
    Width = 137
    Height = 43
    Color = clSilver
    ParentBackground = False
    TabOrder = 1
    object btnGlass4: TqvGlassButton
      Left = 23
      Top = 10
      Width = 89
      Height = 26
      Arrow = True
      Caption = 'Open...'
      Color = clWhite
      ColorDown = clBlack
      ColorFrame = clGray
      DuoStyle = True
      ColorFocused = 8454143
      Glossy = True
      GlossyLevel = 50
      ImageIdx = 0
      DropDownAlignment = paLeft
      DropDownMenu = pmTest
      Font.Charset = ANSI_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      Images = il1
      TabOrder = 0
      TabStop = True
      SingleBorder = True
    end
  end
  object vpnlTop: TqvVistaPanel
    Left = 0
    Top = 0
    Width = 380
    Height = 32
    Align = alTop
    BottomLine = False
    BottomColor = clGray
    Color1 = clWhite
    Color2 = clGray
    Color3 = 4227327
    Color4 = 8454143
    ColorFrame = clGray
    ParentBackground = False
    DesignSize = (
      380
      32)
    object btnGlass1: TqvGlassButton
      Left = 3
      Top = 3
      Width = 89
      Height = 26
      Arrow = True
      Caption = 'Open...'
      Color = clWhite
      ColorDown = 2302755
      ColorFrame = 3158064
      DuoStyle = True
      ColorFocused = 8454143
      GlossyLevel = 37
      ImageIdx = 0
      DropDownAlignment = paLeft
      DropDownMenu = pmTest
      Font.Charset = ANSI_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      Images = il1
      TabOrder = 0
      TabStop = True
      SingleBorder = True
    end
    object btnGlass2: TqvGlassButton
      Left = 298
      Top = 3
      Width = 73
      Height = 26
      Anchors = [akTop, akRight]
      Arrow = True
      Caption = 'Tool'
      Color = clWhite
      ColorDown = 2302755
      ColorFrame = 3158064
      Glossy = True
      GlossyLevel = 37
      ImageIdx = 4
      DropDownAlignment = paRight
      DropDownMenu = pmTest
      Font.Charset = ANSI_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      Images = il1
      TabOrder = 3
      TabStop = True
      SingleBorder = True
    end
    object btnGlass3: TqvGlassButton
      Left = 98
      Top = 3
      Width = 62
      Height = 26
      Caption = 'Stick'
      Color = clWhite
      ColorDown = 16512
      ColorFrame = 5131854
      Down = True
      ColorFocused = 8454143
      Glossy = True
      GlossyLevel = 37
      ImageIdx = 1
      DropDownAlignment = paLeft
      Font.Charset = ANSI_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      Images = il1
      TabOrder = 1
      TabStop = True
    end
    object btnGlass5: TqvGlassButton
      Left = 166
      Top = 3
      Width = 57
      Height = 26
      Arrow = True
      Caption = 'Glass'
      Color = clWhite
      ColorDown = clSilver
      ColorFrame = clGray
      DuoStyle = True
      Glossy = True
      GlossyLevel = 37
      DropDownAlignment = paLeft
      DropDownMenu = pmTest
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      TabOrder = 2
      TabStop = True
      SingleBorder = True
    end
  end
  object qvVistaPanel1: TqvVistaPanel
    Left = 0
    Top = 64
    Width = 380
    Height = 32
    Align = alTop
    BottomLine = False
    BottomColor = clGray
    Color1 = clWhite
    Color2 = clSilver
    Color3 = clWhite
    Color4 = clWhite
    ColorFrame = clGray
    ParentBackground = False
    ExplicitTop = 8
    DesignSize = (
      380
      32)
    object qvGlassButton1: TqvGlassButton
      Left = 3
      Top = 3
      Width = 89
      Height = 26
      Arrow = True
      Caption = 'Open...'
      Color = clWhite
      ColorDown = 2302755
      ColorFrame = 3158064
      DuoStyle = True
      ColorFocused = 8454143
      GlossyLevel = 37
      ImageIdx = 0
      DropDownAlignment = paLeft
      DropDownMenu = pmTest
      Font.Charset = ANSI_CHARSET
      Font.Color = clBlack
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      Images = il1
      ShadowStyle = ssNone
      TabOrder = 0
      TabStop = True
      SingleBorder = True
    end
    object qvGlassButton2: TqvGlassButton
      Left = 298
      Top = 3
      Width = 73
      Height = 26
      Anchors = [akTop, akRight]
      Arrow = True
      Caption = 'Tool'
      Color = clWhite
      ColorDown = 2302755
      ColorFrame = 3158064
      ColorShadow = clWhite
      ColorFocused = 8454143
      Glossy = True
      GlossyLevel = 37
      ImageIdx = 4
      DropDownAlignment = paRight
      DropDownMenu = pmTest
      Font.Charset = ANSI_CHARSET
      Font.Color = clBlack
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      Images = il1
      ShadowStyle = ssDrop
      TabOrder = 3
      TabStop = True
      SingleBorder = True
    end
    object qvGlassButton3: TqvGlassButton
      Left = 98
      Top = 3
      Width = 62
      Height = 26
      Caption = 'Stick'
      Color = clWhite
      ColorFrame = 5131854
      Down = True
      ColorFocused = 8454143
      Glossy = True
      GlossyLevel = 37
      ImageIdx = 1
      DropDownAlignment = paLeft
      Font.Charset = ANSI_CHARSET
      Font.Color = clBlack
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      Images = il1
      ShadowStyle = ssDrop
      TabOrder = 1
      TabStop = True
    end
    object qvGlassButton4: TqvGlassButton
      Left = 166
      Top = 3
      Width = 57
      Height = 26
      Arrow = True
      Caption = 'Glass'
      Color = clWhite
      ColorDown = clSilver
      ColorFrame = clGray
      ColorShadow = clSilver
      DuoStyle = True
      ColorFocused = 8454143
      Glossy = True
      GlossyLevel = 37
      DropDownAlignment = paLeft
      DropDownMenu = pmTest
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      TabOrder = 2
      TabStop = True
      SingleBorder = True
    end
  end
  object qvVistaPanel2: TqvVistaPanel
    Left = 0
    Top = 32
    Width = 380
    Height = 32
    Align = alTop
    BottomLine = False
    BottomColor = clGray
    Color1 = clGray
    Color2 = 5131854
    Color3 = 526344
    Color4 = 2631720
    ColorFrame = clGray
    ParentBackground = False
    ExplicitTop = 29
    DesignSize = (
      380
      32)
    object qvGlassButton5: TqvGlassButton
      Left = 3
      Top = 3
      Width = 89
      Height = 26
      Arrow = True
      Caption = 'Open...'
      Color = clWhite
      ColorDown = 2302755
      ColorFrame = 3158064
      DuoStyle = True
      ColorFocused = 14117632
      GlossyLevel = 37
      ImageIdx = 0
      DropDownAlignment = paLeft
      DropDownMenu = pmTest
      Font.Charset = ANSI_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      Images = il1
      TabOrder = 0
      TabStop = True
      SingleBorder = True
    end
    object qvGlassButton6: TqvGlassButton
      Left = 298
      Top = 3
      Width = 73
      Height = 26
      Anchors = [akTop, akRight]
      Arrow = True
      Caption = 'Tool'
      Color = clWhite
      ColorDown = 2302755
      ColorFrame = 3158064
      ColorFocused = 14117632
      Glossy = True
      GlossyLevel = 37
      ImageIdx = 4
      DropDownAlignment = paRight
      DropDownMenu = pmTest
      Font.Charset = ANSI_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      Images = il1
      TabOrder = 3
      TabStop = True
      SingleBorder = True
    end
    object qvGlassButton7: TqvGlassButton
      Left = 98
      Top = 3
      Width = 62
      Height = 26
      Caption = 'Stick'
      Color = clWhite
      ColorFrame = 5131854
      Down = True
      ColorFocused = 14117632
      Glossy = True
      GlossyLevel = 37
      ImageIdx = 1
      DropDownAlignment = paLeft
      Font.Charset = ANSI_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      Images = il1
      TabOrder = 1
      TabStop = True
    end
    object qvGlassButton8: TqvGlassButton
      Left = 166
      Top = 3
      Width = 57
      Height = 26
      Arrow = True
      Caption = 'Glass'
      Color = clWhite
      ColorFrame = 3223857
      DuoStyle = True
      ColorFocused = 14117632
      Glossy = True
      GlossyLevel = 5
      DropDownAlignment = paLeft
      DropDownMenu = pmTest
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Segoe UI'
      Font.Style = []
      TabOrder = 2
      TabStop = True
      SingleBorder = True
    end
  end
  object il1: TImageList
    Left = 8
    Top = 112
    Bitmap = {
      @IL1_HEX@}
  end
  object pmTest: TPopupMenu
    Left = 48
    Top = 112
    object Justfortesting1: TMenuItem
      Caption = 'Just for testing'
    end
    object Willnotdoanything1: TMenuItem
      Caption = 'Will not do anything...'
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object Manyitems1: TMenuItem
      Caption = 'Many items...'
    end
    object Borring1: TMenuItem
      Caption = 'Borring...'
    end
    object Butcoolbutton1: TMenuItem
      Caption = 'But cool button ;)'
    end
    object N2: TMenuItem
      Caption = '-'
    end
    object hatsit1: TMenuItem
      Caption = 'Thats it!'
    end
    object Iamdonehere1: TMenuItem
      Caption = 'I know you gone dig this!'
    end
  end
end
