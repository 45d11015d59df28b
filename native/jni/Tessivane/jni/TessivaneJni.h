// The one JNI entry, protocol.Tessivane.process, as the edge defines it and the tests call it.
// JNICALL is the VM's calling convention (stdcall on 32-bit Windows): a call through a
// declaration without it would not match the entry.
#pragma once

#include <jni.h>

extern "C" JNIEXPORT jfloatArray JNICALL
Java_protocol_Tessivane_process(JNIEnv* env, jclass type, jfloatArray frame, jint samplesPerChirp,
                                jint chirpsPerFrame, jfloat sidelobeLevel, jint chirpStride);
