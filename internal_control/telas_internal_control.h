#pragma once
// The screens of the internal control documents, registered with the form opener.
void RegistrarTelasInternalControl();
