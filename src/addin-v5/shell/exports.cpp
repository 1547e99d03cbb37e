// exports.cpp: the functions by which the host registers, creates and unloads the add-in.
#include "host/addin.h"

// Until the add-in object lands, every export answers that nothing is there.
extern "C" {
int DllRegisterServer(const char* /*manifestFolder*/) { return -1; }
int DllUnregisterServer(const char* /*manifestFolder*/) { return -1; }
int DllCanUnloadNow() { return 0; }
void* DllGetClassObject(const char* /*classId*/) { return nullptr; }
}
