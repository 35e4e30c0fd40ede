#include "frames/consulta_documento.h"

void DeclararOrdensDocumento(DeclaracaoConsulta& d, const QString& caixaNumero, const QString& caixaEmissao,
                             const QString& colunaNome, const QString& caixaNome)
{
    const auto ordem = [](const QString& coluna, const QString& caixa, int tecla, const char* modo, int decrescente) {
        OrdemConsulta o{coluna, caixa, tecla, QString::fromLatin1(modo)};
        o.decrescente = decrescente;
        return o;
    };
    d.ordens = {ordem(QStringLiteral("NUMERO"), caixaNumero, Qt::Key_F2, "s", 1),
                ordem(QStringLiteral("EMISSAO"), caixaEmissao, Qt::Key_F3, "d", 1),
                ordem(colunaNome, caixaNome, Qt::Key_F4, "n", 0)};
    d.ordens[1].desempate = QStringLiteral("NUMERO");
    d.temNovo = false;
    d.leFiltro = false;
    d.asteriscoPesquisa = false;
    d.digitacaoTrocaOrdem = false;
    d.ordenaPeloTitulo = true;
}
