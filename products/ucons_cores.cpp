#include "products/ucons_cores.h"

#include "products/consultas_classificacao.h"

Tfrmcons_cores::Tfrmcons_cores(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_cores"),
                         DeclaracaoTabelaClassificacao(QStringLiteral("Consulta das Cores..."),
                                                       QStringLiteral("CORES"), QStringLiteral("Descrição da Cor")),
                         parent)
{
}
