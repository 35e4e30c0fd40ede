#include "printing/ordem_producao_faccao_texto.h"

#include "frames/dialogos.h"
#include "printing/documentos_financeiros.h"
#include "printing/valores_documentos.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

namespace {

QString tamanho(const char* prefixo, int n)
{
    return QString::fromLatin1(prefixo) + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

QStringList ValoresOrdemProducaoFaccao(const QVariantMap& c, const QList<QVariantMap>& itens)
{
    QStringList v;
    v << TextoColuna(c, QStringLiteral("NUMERO_ORDEM_PRODUCAO"))
      << DataColuna(c, QStringLiteral("EMISSAO")) << TextoColuna(c, QStringLiteral("TIPO_TECIDO"))
      << FormatarValorMilhar(c.value(QStringLiteral("QUANTIDADE_FOLHAS")).toDouble(), 2)
      << FormatarValorMilhar(c.value(QStringLiteral("QUANTIDADE")).toDouble(), 3);
    for (const QVariantMap& i : itens) {
        v << TextoColuna(i, QStringLiteral("REFERENCIA")) << TextoColuna(i, QStringLiteral("DESCRICAO_COR"));
        QStringList quantidades;
        for (int n = 0; n < 15; ++n) {
            const QString rotulo = TextoColuna(i, tamanho("TAMANHO_", n));
            v << rotulo;
            quantidades << (rotulo.isEmpty() ? QString()
                                             : FormatarValorMilhar(i.value(tamanho("QUANTIDADE_TAMANHO_GRADE_", n)).toDouble(), 0));
        }
        v << quantidades << FormatarValorMilhar(i.value(QStringLiteral("QUANTIDADE")).toDouble(), 3);
    }
    return v;
}

bool EmpresaOrdemProducaoFaccao()
{
    AbrirParametrosEmpresa();
    return ParsisEmpresaAtual().texto(parsis::Coluna::TIPO_ORDEM_PRODUCAO) == QStringLiteral("Facção");
}

bool ImprimirOrdemProducaoFaccaoTexto(int empresa, int numero)
{
    const QVariantMap chave{{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}};
    const QList<QVariantMap> cabecalho = LerLinhasDocumento(
        QStringLiteral("SELECT NUMERO_ORDEM_PRODUCAO, EMISSAO, TIPO_TECIDO, QUANTIDADE_FOLHAS, QUANTIDADE "
                       "FROM ORDEM_PRODUCAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
        chave);
    QStringList colunas;
    for (int n = 0; n < 15; ++n)
        colunas << QStringLiteral("G.") + tamanho("TAMANHO_", n)
        << QStringLiteral("I.") + tamanho("QUANTIDADE_TAMANHO_GRADE_", n);
    const QList<QVariantMap> itens = LerLinhasDocumento(
        QStringLiteral("SELECT I.REFERENCIA, C.DESCRICAO DESCRICAO_COR, I.QUANTIDADE, %1 FROM IT_ORDEM_PRODUCAO I "
                       "LEFT JOIN CORES C ON C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.COR "
                       "LEFT JOIN GRADE_PRODUTO G ON G.EMPRESA = I.EMPRESA AND G.CADASTRO = I.GRADE_PRODUTO "
                       "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.SEQ")
            .arg(colunas.join(QStringLiteral(", "))),
        chave);
    if (cabecalho.isEmpty() || itens.isEmpty()) {
        MensagemAtencao(QStringLiteral("Ordem de Produção a imprimir não informado ou inexistente. Verifique..."));
        return false;
    }
    const int copias = PerguntarQuantidadeCopias(QStringLiteral("Confirma a Impressão da Ordem de Produção ?"));
    if (copias <= 0)
        return false;
    const QStringList valores = ValoresOrdemProducaoFaccao(cabecalho.first(), itens);
    return ImprimirDocumentoTexto(CaminhoModeloServidor(QStringLiteral("docs/ordem_producao_faccao.kvp")),
                                  PortaImpressora1, [&valores] { DefinirValoresImpressao(valores); },
                                  static_cast<int>(itens.size()), copias);
}
