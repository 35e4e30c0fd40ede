#include "printing/ordem_servico_texto.h"

#include "frames/uprogresso.h"
#include "printing/documentos_financeiros.h"
#include "printing/valores_documentos.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"

#include <QDate>
#include <QVariantMap>

namespace {

double numero(const QVariantMap& l, const QString& campo)
{
    return l.value(campo).toDouble();
}

QString endereco(const QVariantMap& l, const char* prefixo)
{
    const QString p = QString::fromLatin1(prefixo);
    QStringList partes;
    for (const char* c : {"ENDERECO", "BAIRRO", "CIDADE", "ESTADO"})
        partes << l.value(p + QString::fromLatin1(c)).toString().trimmed();
    return partes.join(QStringLiteral(" - "));
}

} // namespace

QStringList ValoresOrdemServico(int empresa, int numero_, int& itens)
{
    itens = 0;
    QStringList tamanhos, rotulos;
    for (int n = 1; n <= 15; ++n) {
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        tamanhos << QStringLiteral("I.QUANTIDADE_TAMANHO_GRADE_") + nn;
        rotulos << QStringLiteral("G.TAMANHO_") + nn;
    }
    const QList<QVariantMap> linhas = LerLinhasDocumento(
        QStringLiteral(
            "SELECT O.NUMERO, O.EMISSAO, O.PREVISAO_ENTREGA, O.NUMERO_LOTE_FABRICACAO, O.STATUS, O.OBSERVACAO, "
            "O.QUANTIDADE O_QUANTIDADE, O.TOTAL O_TOTAL, O.CLIENTE, C.NOME C_NOME, C.ENDERECO C_ENDERECO, "
            "C.BAIRRO C_BAIRRO, CC.NOME C_CIDADE, CC.ESTADO C_ESTADO, C.CNPJ_CPF C_CNPJ_CPF, C.IE_RG C_IE_RG, "
            "C.FONE C_FONE, O.FORNECEDOR, F.NOME F_NOME, F.ENDERECO F_ENDERECO, F.BAIRRO F_BAIRRO, "
            "CF.NOME F_CIDADE, CF.ESTADO F_ESTADO, F.CNPJ_CPF F_CNPJ_CPF, F.IE_RG F_IE_RG, F.FONE F_FONE, "
            "O.PROCESSO_PRODUCAO, PP.DESCRICAO DESCRICAO_PROCESSO, I.SEQ, I.REFERENCIA, P.DESCRICAO "
            "DESCRICAO_PRODUTO, P.UNIDADE, CO.DESCRICAO DESCRICAO_COR, %1, %2, I.QUANTIDADE, I.VALOR, I.TOTAL "
            "FROM ORDEM_SERVICO O "
            "JOIN IT_ORDEM_SERVICO I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
            "LEFT JOIN CLIENTE C ON C.EMPRESA = O.EMPRESA AND C.CADASTRO = O.CLIENTE "
            "LEFT JOIN CIDADE CC ON CC.CADASTRO = C.CODIGO_CIDADE "
            "LEFT JOIN FORNECEDOR F ON F.EMPRESA = O.EMPRESA AND F.CADASTRO = O.FORNECEDOR "
            "LEFT JOIN CIDADE CF ON CF.CADASTRO = F.CIDADE "
            "LEFT JOIN PROCESSO_PRODUCAO PP ON PP.EMPRESA = O.EMPRESA AND PP.CADASTRO = O.PROCESSO_PRODUCAO "
            "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO "
            "LEFT JOIN CORES CO ON CO.EMPRESA = I.EMPRESA AND CO.CADASTRO = I.COR "
            "LEFT JOIN GRADE_PRODUTO G ON G.EMPRESA = I.EMPRESA AND G.CADASTRO = I.GRADE_PRODUTO "
            "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :NUMERO ORDER BY I.SEQ")
            .arg(tamanhos.join(QStringLiteral(", ")), rotulos.join(QStringLiteral(", "))),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NUMERO"), numero_}});
    if (linhas.isEmpty())
        return {};
    const QVariantMap& c = linhas.first();
    QStringList v;
    v << TextoColuna(c, QStringLiteral("NUMERO")) << DataColuna(c, QStringLiteral("EMISSAO"))
      << DataColuna(c, QStringLiteral("PREVISAO_ENTREGA")) << TextoColuna(c, QStringLiteral("NUMERO_LOTE_FABRICACAO"))
      << TextoColuna(c, QStringLiteral("STATUS"));
    v << TextoColuna(c, QStringLiteral("CLIENTE")) << TextoColuna(c, QStringLiteral("C_NOME")) << endereco(c, "C_")
      << TextoColuna(c, QStringLiteral("C_CNPJ_CPF"))
      << TextoColuna(c, QStringLiteral("C_IE_RG")) << TextoColuna(c, QStringLiteral("C_FONE"));
    v << TextoColuna(c, QStringLiteral("FORNECEDOR")) << TextoColuna(c, QStringLiteral("F_NOME")) << endereco(c, "F_")
      << TextoColuna(c, QStringLiteral("F_CNPJ_CPF"))
      << TextoColuna(c, QStringLiteral("F_IE_RG")) << TextoColuna(c, QStringLiteral("F_FONE"));
    v << TextoColuna(c, QStringLiteral("PROCESSO_PRODUCAO")) << TextoColuna(c, QStringLiteral("DESCRICAO_PROCESSO"));
    for (const QVariantMap& l : linhas) {
        v << TextoColuna(l, QStringLiteral("REFERENCIA")) << TextoColuna(l, QStringLiteral("DESCRICAO_PRODUTO"))
          << TextoColuna(l, QStringLiteral("UNIDADE")) << TextoColuna(l, QStringLiteral("DESCRICAO_COR"));
        for (int n = 1; n <= 15; ++n) {
            const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            v << l.value(QStringLiteral("TAMANHO_") + nn).toString().trimmed()
              << FormatarValorMilhar(numero(l, QStringLiteral("QUANTIDADE_TAMANHO_GRADE_") + nn), 3);
        }
        v << FormatarValorMilhar(numero(l, QStringLiteral("QUANTIDADE")), 3)
          << FormatarValorMilhar(numero(l, QStringLiteral("VALOR")), 3)
          << FormatarValorMilhar(numero(l, QStringLiteral("TOTAL")), 3);
    }
    v << FormatarValorMilhar(numero(c, QStringLiteral("O_QUANTIDADE")), 3)
      << FormatarValorMilhar(numero(c, QStringLiteral("O_TOTAL")), 3) << TextoColuna(c, QStringLiteral("OBSERVACAO"));
    itens = static_cast<int>(linhas.size());
    return v;
}

bool ImprimirOrdemServico(QWidget*)
{
    int itens = 0;
    const QStringList valores = ValoresOrdemServico(EmpresaAtual, NumeroDocumento, itens);
    if (valores.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return false;
    }
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo a Ordem de Serviço..."), true);
    const auto fechar = [] {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
    };
    const bool impresso =
        ImprimirDocumentoTexto(CaminhoModeloServidor(QStringLiteral("docs/ordem_servico.kvp")), PortaImpressora1,
                               [&] { DefinirValoresImpressao(valores); }, itens, 1, true, fechar);
    fechar();
    return impresso;
}
