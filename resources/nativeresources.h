// The resources of a native build of the library, as the build compiles them
// in: the resource script's text, the texts of the files it includes and the
// bytes of every cursor and bitmap file it names. tools/resembed.cpp writes
// the table from resources/linarr.rc; the native stand-in finds it in a
// loaded module under the symbol name below and reads it as the Windows
// loader would read the compiled resources of the DLL.
#ifndef LINARR_RESOURCES_NATIVERESOURCES_H
#define LINARR_RESOURCES_NATIVERESOURCES_H

// The symbol under which a module carries its LinarrNativeResourceTable. The
// dot keeps it apart from every name a C or C++ program can declare.
#define LINARR_NATIVE_RESOURCES_SYMBOL "linarr.resources"

// One resource file named by the script: its type as the script spells it
// ("CURSOR" or "BITMAP"), its id and the file's bytes.
struct LinarrNativeResource {
  const char *type;
  int id;
  const unsigned char *bytes;
  unsigned size;
};

// A file the script includes: its name as the script's #include spells it
// and its text, size bytes followed by a NUL.
struct LinarrNativeIncludedFile {
  const char *name;
  const char *text;
  unsigned size;
};

// Everything a module carries: the script, scriptSize bytes followed by a
// NUL, its resource files in script order and the files it includes in the
// order they were read.
struct LinarrNativeResourceTable {
  const char *script;
  unsigned scriptSize;
  const LinarrNativeResource *items;
  unsigned itemCount;
  const LinarrNativeIncludedFile *includes;
  unsigned includeCount;
};

#endif
