# Copies the text file IN to OUT as Windows' Notepad reads it best: UTF-8 with a byte order
# mark, lines ending in CR LF. With LICENCE set, IN is docs/copyright and OUT gets the
# copyright line and the licence's text out of it, as plain text.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
if(LICENCE)
  string(REGEX MATCH "Copyright: [^\n]*" copyright "${text}")
  string(REGEX REPLACE "^.*\nLicense: [^\n]*\n" "" body "${text}")
  string(REGEX REPLACE "(^|\n) \\.(\n|$)" "\\1\n" body "${body}")
  # Twice: each match takes the line end before its line, so the next line waits a pass.
  string(REGEX REPLACE "(^|\n) " "\\1" body "${body}")
  string(REGEX REPLACE "(^|\n) " "\\1" body "${body}")
  string(REPLACE "Copyright: " "Copyright (c) " copyright "${copyright}")
  set(text "squaring-aid\n${copyright}\n\n${body}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${OUT} "${bom}${text}")
