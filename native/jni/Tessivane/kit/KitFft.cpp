#include "kit/SignalKit.h"
