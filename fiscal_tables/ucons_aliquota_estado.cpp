/*
 * Describes the state lookup over ALIQUOTA_ESTADO, keyed by the ESTADO text rather than by a
 * numeric code.
 */
#include "fiscal_tables/ucons_aliquota_estado.h"

DeclaracaoConsulta Tfrmcons_aliquota_estado::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoCodigoTexto(QStringLiteral("Consulta da Aliquota do Estado..."),
                                                 QStringLiteral("ALIQUOTA_ESTADO"), QStringLiteral("Nome do Estado"),
                                                 true);
    d.chave = QStringLiteral("ESTADO");
    d.descricao = QStringLiteral("NOME");
    // A state code has two letters, such as SP.
    d.tamanhoPesquisaCodigo = 2;
    d.colunas = {{QStringLiteral("ESTADO"), QStringLiteral("Estado"), 60},
                 {QStringLiteral("NOME"), QStringLiteral("Nome do Estado"), 320}};
    // The name is entry 0 of this list; the state order is not in it, and the constructor selects
    // it with -1.
    d.ordens = {{QStringLiteral("NOME"), QStringLiteral("Ordenar pelo Nome"), 0, QStringLiteral("n")}};
    return d;
}

// Always the state order first, at the state the caller names.
Tfrmcons_aliquota_estado::Tfrmcons_aliquota_estado(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_aliquota_estado"), declaracao(), sempre(-1), parent)
{
}
