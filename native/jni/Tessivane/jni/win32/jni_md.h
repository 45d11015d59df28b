// The machine-dependent part of jni.h for 32-bit Windows, for cross-builds that compile against
// a JDK without Windows headers (jni.h itself comes from the build machine's JDK). Only the
// 32-bit Windows build puts this folder on the include path.
//
// The JNI entry points use the stdcall convention there, and jint is a 32-bit long, as in the
// VM that loads the DLL.
#ifndef TESSIVANE_JNI_MD_WIN32_H
#define TESSIVANE_JNI_MD_WIN32_H

// A build that names its exports otherwise (a module-definition file) defines JNIEXPORT first.
#ifndef JNIEXPORT
#define JNIEXPORT __declspec(dllexport)
#endif
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
