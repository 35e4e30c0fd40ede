#include "printing/ordem_producao_texto.h"

#include "frames/dialogos.h"
#include "printing/documentos_financeiros.h"
#include "printing/valores_documentos.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"

namespace {

QString campo(const QVariantMap& m, const char* c)
{
    const QVariant v = m.value(QString::fromLatin1(c));
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString data(const QVariantMap& m, const char* c)
{
    const QVariant v = m.value(QString::fromLatin1(c));
    if (v.isNull())
        return {};
    const QDate d = v.toDateTime().isValid() ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

QStringList ValoresOrdemProducaoMadeira(const QVariantMap& c, const QList<QVariantMap>& itens)
{
    QStringList v;
    v << campo(c, "NUMERO") << data(c, "EMISSAO") << campo(c, "NUMERO_ORDEM_PRODUCAO") << campo(c, "NUMERO_CARGA")
      << data(c, "PREVISAO_EMBARQUE") << campo(c, "DESTINO") << campo(c, "REGIAO") << campo(c, "NOME_REGIAO")
      << campo(c, "NOME_TRANSPORTADORA") << campo(c, "MOTORISTA") << campo(c, "RESPONSAVEL")
      << campo(c, "OBSERVACAO");
    double total = 0;
    for (const QVariantMap& i : itens) {
        const double quantidade = i.value(QStringLiteral("QUANTIDADE")).toDouble();
        total += quantidade;
        v << campo(i, "SEQ") << campo(i, "PRODUTO") << campo(i, "REFERENCIA") << campo(i, "DESCRICAO_PRODUTO")
          << campo(i, "UNIDADE_PRODUTO") << FormatarValorMilhar(quantidade, 3) << campo(i, "MEDIDA")
          << campo(i, "PEDIDO_NUMERO") << campo(i, "EMBALADO");
    }
    v << FormatarValorMilhar(total, 3);
    return v;
}

bool ImprimirOrdemProducaoMadeiraTexto(int empresa, int numero)
{
    const QVariantMap chave{{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero}};
    const QList<QVariantMap> cabecalho = LerLinhasDocumento(
        QStringLiteral("SELECT O.NUMERO, O.EMISSAO, O.NUMERO_ORDEM_PRODUCAO, O.NUMERO_CARGA, O.PREVISAO_EMBARQUE, "
                       "O.DESTINO, O.REGIAO, R.NOME NOME_REGIAO, T.NOME NOME_TRANSPORTADORA, O.MOTORISTA, "
                       "O.RESPONSAVEL, O.OBSERVACAO FROM ORDEM_PRODUCAO O "
                       "LEFT JOIN REGIAO R ON R.EMPRESA = O.EMPRESA AND R.CADASTRO = O.REGIAO "
                       "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = O.EMPRESA AND T.CADASTRO = O.TRANSPORTADORA "
                       "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :NUMERO"),
        chave);
    const QList<QVariantMap> itens = LerLinhasDocumento(
        QStringLiteral("SELECT SEQ, PRODUTO, REFERENCIA, DESCRICAO_PRODUTO, UNIDADE_PRODUTO, QUANTIDADE, MEDIDA, "
                       "PEDIDO_NUMERO, EMBALADO FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :EMPRESA AND "
                       "NUMERO = :NUMERO ORDER BY SEQ"),
        chave);
    if (cabecalho.isEmpty() || itens.isEmpty()) {
        MensagemAtencao(QStringLiteral("Ordem de Produção a imprimir não informado ou inexistente. Verifique..."));
        return false;
    }
    const int copias = PerguntarQuantidadeCopias(QStringLiteral("Confirma a Impressão da Ordem de Produção ?"));
    if (copias <= 0)
        return false;
    const QStringList valores = ValoresOrdemProducaoMadeira(cabecalho.first(), itens);
    return ImprimirDocumentoTexto(CaminhoModeloServidor(QStringLiteral("docs/ordem_producao_madereira.kvp")),
                                  PortaImpressora1, [&valores] { DefinirValoresImpressao(valores); },
                                  static_cast<int>(itens.size()), copias);
}
