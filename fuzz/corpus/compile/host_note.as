//#swf version=8 width=80 height=60 background=#FFFFFF
//#rect 10 10 60 40 #2050E0
//
// The movie of the test skin's second window: a blue rectangle on a transparent stage. It
// titles its window "note ready" once it plays.

GK.SetTitle("note ready");
