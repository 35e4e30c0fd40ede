#pragma once
// The program's handler of what a screen's action throws (a refusal worded
// for the user, a database error), installed while the object lives.
#include "platform/ui/application.h"
#include "services/erros.h"

namespace testsupport {

struct TratadorDoPrograma {
    TratadorDoPrograma() { ui::Application::setExceptionHandler([](const std::exception& e) { TraduzirErroBanco(e); }); }
    ~TratadorDoPrograma() { ui::Application::setExceptionHandler({}); }
    TratadorDoPrograma(const TratadorDoPrograma&) = delete;
    TratadorDoPrograma& operator=(const TratadorDoPrograma&) = delete;
};

} // namespace testsupport
