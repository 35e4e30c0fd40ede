#pragma once
// The ICMS registration screens (NCM, CEST, state rates, natures of operation,
// relief reasons) and what two of them share around their detail grids.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"

#include <functional>

// A grid's code lookup opened from a screen with that caption: the text code
// chosen ("n" mode, the name index given), trimmed; empty when nothing was
// chosen or the answer is longer than tamanhoMaximo. The screen names itself
// again afterwards.
QString PesquisarCodigoGrade(const QString& tituloTela, const QString& classe, const QString& indiceNome,
                             int tamanhoMaximo);

// A number field holding a value above 0 (NULL counts as 0).
bool PositivoInformado(const db::Field& campo);

// Registers the ICMS registration screens with the form opener.
void RegistrarCadastrosIcms();
