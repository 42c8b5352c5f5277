object F: TForm
  Color = clNope
  object P: TPanel
    Align = alMiddle
  end
end
