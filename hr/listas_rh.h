#pragma once
// The small per-company lists of human resources (departments, positions,
// application statuses): code and description, kept by one registration
// declaration each; a code still named elsewhere is not deleted.
#include "frames/cadastro_base.h"
#include "frames/cadastros.h"
#include "frames/utela_cons_base.h"

// The declaration of a list's registration screen; usos: the columns of
// other tables that name its codes.
DeclaracaoCadastro DeclaracaoListaRH(const QString& tabela, const QString& rotuloDescricao,
                                     const QString& classeConsulta, const QString& indiceNome,
                                     const QList<ReferenciaUso>& usos);

// The code/description lookup of a list, with its caption and the title of
// its description column.
DeclaracaoConsulta DeclaracaoConsultaListaRH(const QString& tabela, const QString& titulo,
                                             const QString& tituloDescricao);

class QLayout;
class QWidget;
// Tab and Enter follow the fields as they stand on the screen: row by row,
// left to right, through every form of the layout (fields put side by side
// on one row otherwise come last in the order).
void OrdenarTabulacao(QLayout* layout);
