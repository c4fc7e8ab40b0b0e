//#swf version=8 width=100 height=80 background=#FFFFFF
//#rect 10 10 80 60 #20A040
//
// A skin that writes an INI file on its first frame: the file lands in the program's folder,
// whichever folder that is.

GK.IniWriteString("where.ini", "Skin", "Written", "on the first frame");
