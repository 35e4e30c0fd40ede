#include "materials/ucons_estrutura_materia_prima.h"

Tfrmcons_estrutura_materia_prima::Tfrmcons_estrutura_materia_prima(QWidget* parent)
    : TfrmConsultaEstrutura(QStringLiteral("frmcons_estrutura_materia_prima"),
                            DeclaracaoConsultaEstrutura(QStringLiteral("Consulta da Estrutura dos Materiais..."),
                                                        QStringLiteral("ESTRUTURA_MATERIA_PRIMA"),
                                                        QStringLiteral("Descrição da Estrutura do Material"),
                                                        QStringLiteral("estrutura")),
                            parent)
{
}
