/*
 * Fills in the orders and typing switches of a document lookup's declaration, replacing orders
 * already in it; fields not assigned here keep the caller's values.
 */
#include "frames/consulta_documento.h"

void DeclararOrdensDocumento(DeclaracaoConsulta& d, const QString& caixaNumero, const QString& caixaEmissao,
                             const QString& colunaNome, const QString& caixaNome)
{
    d.ordens = {OrdemConsultaDirecao(QStringLiteral("NUMERO"), caixaNumero, Qt::Key_F2, QStringLiteral("s"), 1),
                OrdemConsultaDirecao(QStringLiteral("EMISSAO"), caixaEmissao, Qt::Key_F3, QStringLiteral("d"), 1),
                OrdemConsultaDirecao(colunaNome, caixaNome, Qt::Key_F4, QStringLiteral("n"), 0)};
    // Index 1 is the emission order assigned above; moving it in that list means changing this
    // index.
    d.ordens[1].desempate = QStringLiteral("NUMERO");
    d.temNovo = false;
    d.leFiltro = false;
    d.asteriscoPesquisa = false;
    d.digitacaoTrocaOrdem = false;
    d.ordenaPeloTitulo = true;
}
