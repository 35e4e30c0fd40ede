#include "printing/ordem_producao_texto.h"

#include "frames/dialogos.h"
#include "printing/documentos_financeiros.h"
#include "printing/valores_documentos.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"


QStringList ValoresOrdemProducaoMadeira(const QVariantMap& c, const QList<QVariantMap>& itens)
{
    QStringList v;
    v << TextoColuna(c, QStringLiteral("NUMERO")) << DataColuna(c, QStringLiteral("EMISSAO"))
      << TextoColuna(c, QStringLiteral("NUMERO_ORDEM_PRODUCAO")) << TextoColuna(c, QStringLiteral("NUMERO_CARGA"))
      << DataColuna(c, QStringLiteral("PREVISAO_EMBARQUE")) << TextoColuna(c, QStringLiteral("DESTINO"))
      << TextoColuna(c, QStringLiteral("REGIAO")) << TextoColuna(c, QStringLiteral("NOME_REGIAO"))
      << TextoColuna(c, QStringLiteral("NOME_TRANSPORTADORA")) << TextoColuna(c, QStringLiteral("MOTORISTA"))
      << TextoColuna(c, QStringLiteral("RESPONSAVEL"))
      << TextoColuna(c, QStringLiteral("OBSERVACAO"));
    double total = 0;
    for (const QVariantMap& i : itens) {
        const double quantidade = i.value(QStringLiteral("QUANTIDADE")).toDouble();
        total += quantidade;
        v << TextoColuna(i, QStringLiteral("SEQ")) << TextoColuna(i, QStringLiteral("PRODUTO"))
          << TextoColuna(i, QStringLiteral("REFERENCIA")) << TextoColuna(i, QStringLiteral("DESCRICAO_PRODUTO"))
          << TextoColuna(i, QStringLiteral("UNIDADE_PRODUTO")) << FormatarValorMilhar(quantidade, 3)
          << TextoColuna(i, QStringLiteral("MEDIDA"))
          << TextoColuna(i, QStringLiteral("PEDIDO_NUMERO")) << TextoColuna(i, QStringLiteral("EMBALADO"));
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
