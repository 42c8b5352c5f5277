object F: TForm
  object I: TImageList
    Width = 16
