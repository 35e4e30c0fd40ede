#include "printing/ordem_producao_faccao_texto.h"

#include "printing/documentos_financeiros.h"
#include "printing/ordem_producao_texto.h"
#include "printing/valores_ordens.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/udm.h"


QList<QVariantMap> LinhasOrdemProducaoFaccao(int empresa, int numero)
{
    QStringList grade;
    for (int n = 1; n <= 15; ++n)
        grade << QStringLiteral("I.QUANTIDADE_TAMANHO_GRADE_%1 I_QUANTIDADE_TAMANHO_GRADE_%1, G.TAMANHO_%1 G_TAMANHO_%1")
                     .arg(n, 2, 10, QLatin1Char('0'));
    return LerLinhasDocumento(
        QStringLiteral("SELECT O.NUMERO O_NUMERO, O.EMISSAO O_EMISSAO, O.OBSERVACAO O_OBSERVACAO, "
                       "O.QUANTIDADE O_QUANTIDADE, O.NUMERO_ORDEM_PRODUCAO O_NUMERO_ORDEM_PRODUCAO, "
                       "O.TIPO_TECIDO O_TIPO_TECIDO, O.QUANTIDADE_FOLHAS O_QUANTIDADE_FOLHAS, O.TOTAL O_TOTAL, "
                       "I.SEQ I_SEQ, I.REFERENCIA I_REFERENCIA, I.QUANTIDADE I_QUANTIDADE, I.VALOR I_VALOR, %1, "
                       "C.DESCRICAO C_DESCRICAO FROM ORDEM_PRODUCAO O "
                       "LEFT JOIN IT_ORDEM_PRODUCAO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
                       "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
                       "LEFT JOIN CORES C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.COR "
                       "LEFT JOIN GRADE_PRODUTO G ON G.EMPRESA = I.EMPRESA AND G.CADASTRO = I.GRADE_PRODUTO "
                       "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :NUMERO ORDER BY O.NUMERO, I.SEQ")
            .arg(grade.join(QStringLiteral(", "))),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}});
}

bool EmpresaOrdemProducaoFaccao()
{
    AbrirParametrosEmpresa();
    return ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_ORDEM_PRODUCAO) == QStringLiteral("Facção");
}

bool ImprimirOrdemProducaoFaccaoTexto(int empresa, int numero)
{
    return ImprimirCopiasOrdemProducaoTexto(
        QStringLiteral("docs/ordem_producao_faccao.kvp"), [=] { return LinhasOrdemProducaoFaccao(empresa, numero); },
        [](const QList<QVariantMap>& l) { return ValoresOrdemProducaoFaccao(LerEmitenteDocumento(), l); }, true);
}
