// The UI shell's helpers, all of them: a file that uses a few includes the
// headers of those instead. The tips (Ov/Ui/Controls/UiTip.h), the wizards
// (Ov/Ui/Frames/UiWizard.h) and the shell's other frame classes
// (Ov/Ui/Frames/UiFrames.h) sit in the modules above and are not part of it.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/UiAccountFeature.h"
#include "Ov/Ui/UiClock.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiIcon.h"
#include "Ov/Ui/UiInput.h"
#include "Ov/Ui/UiLanguage.h"
#include "Ov/Ui/UiMath.h"
#include "Ov/Ui/UiPlace.h"
#include "Ov/Ui/UiScreen.h"
#include "Ov/Ui/UiServices.h"
#include "Ov/Ui/UiShellArt.h"
#include "Ov/Ui/UiTuning.h"
