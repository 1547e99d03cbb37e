// single_entry.h: the template checks that every import needs: its documents are made from the
// default templates, without a prompt.
#pragma once
#include "host/application.h"
#include "host/runs.h"

namespace quilmora::addin_v5 {

// Names the templates of the first template folder when no default templates are set.
void CheckSetDefaultTemplates(host::SldWorks& sw, host::Prompt& prompt);
// Turns the template prompt off for an import; `value` becomes 0 when it had been on, so that the
// caller can put it back.
void CheckTemplatePrompt(host::SldWorks& sw, int& value);

}  // namespace quilmora::addin_v5
