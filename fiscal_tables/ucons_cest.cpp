#include "fiscal_tables/ucons_cest.h"

namespace {

// A CEST listed for the NCM or one of its leading parts is offered.
CondicoesConsulta porNcm()
{
    CondicoesConsulta c;
    for (const CondicaoPesquisa& condicao : FiltroPesquisa.condicoes) {
        if (condicao.coluna.compare(QLatin1String("CLASSIFICACAO_FISCAL"), Qt::CaseInsensitive) != 0 &&
            condicao.coluna.compare(QLatin1String("IC.CLASSIFICACAO_FISCAL"), Qt::CaseInsensitive) != 0)
            continue;
        const QString ncm = condicao.valor.toString().trimmed();
        if (ncm.isEmpty())
            continue;
        QStringList nomes;
        int n = 0;
        for (const QString& prefixo : PrefixosNcm(ncm)) {
            const QString nome = QStringLiteral("NCM_%1").arg(++n);
            c.valores.insert(nome, prefixo);
            nomes << QLatin1Char(':') + nome;
        }
        c.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM IT_CEST IC WHERE IC.CADASTRO = CEST.CADASTRO"
                                " AND IC.CLASSIFICACAO_FISCAL IN (%1))")
                     .arg(nomes.join(QStringLiteral(", ")));
        break;
    }
    return c;
}

} // namespace

DeclaracaoConsulta Tfrmcons_cest::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoDescricaoLonga(
        QStringLiteral("Consulta do Código Especificador da Substituição Tributária ( CEST )"), QStringLiteral("CEST"),
        QStringLiteral("CEST"), QStringLiteral("Descrição do Código Especificador da Substituição Tributária"), 100);
    d.modoCodigo = QStringLiteral("n");
    d.condicoes = porNcm;
    return d;
}

Tfrmcons_cest::Tfrmcons_cest(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_cest"), declaracao(), sempre(0), parent)
{
}
