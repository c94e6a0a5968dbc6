#pragma once
// The toolbar layer: everything a window needs for a native toolbar.

#include "toolbar/errors.h"
#include "toolbar/nsmenuitem.h"
#include "toolbar/nstoolbar.h"
#include "toolbar/nstoolbaritem.h"
#include "toolbar/objcclass.h"
#include "toolbar/zolbase.h"
