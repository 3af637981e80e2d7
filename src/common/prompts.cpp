#include "common/prompts.h"

#include "common/qtprompts.h"

namespace {
Prompts *installed = nullptr;
}

Prompts &prompts()
{
    static QtPrompts qtPrompts;
    return installed ? *installed : qtPrompts;
}

void setPrompts(Prompts *p)
{
    installed = p;
}
