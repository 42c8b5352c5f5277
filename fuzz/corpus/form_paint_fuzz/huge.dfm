object F: TForm
  ClientWidth = 380
  ClientHeight = 171
  object b: TqvGlassButton
    Width = 32767
    Height = 32767
    Caption = 'Big'
    Arrow = True
    DuoStyle = True
  end
  object P: TPanel
    Width = 4096
    Height = 4096
  end
end
%%
move 10 10
press left 20 20
release left 20 20
resize 1000000 1000000
resize 40000 171
set b.Width 4096
set b.Height 4096
