#include "printing/ficha_solicitacao_ordem_compra.h"

#include "frames/formularios.h"
#include "printing/blocos_documento_comercial.h"
#include "printing/layouts_financeiros.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"

namespace fichasolicitacaoordem {

using namespace blocoscomerciais;

// The three newest purchases of each material in one windowed read: value
// and supplier of the n-th newest (1 the newest), empty where there is none.
QString sqlSolicitacaoOrdemCompra(bool somentePendentes)
{
    QString compras;
    for (int n = 1; n <= 3; ++n)
        compras += QStringLiteral(", MAX(CASE WHEN UC.ORDEM = %1 THEN UC.VALOR END) AS VALOR_COMPRA_%1, "
                                  "MAX(CASE WHEN UC.ORDEM = %1 THEN UC.NOME_FORNECEDOR END) AS FORNECEDOR_COMPRA_%1")
                       .arg(n);
    return QStringLiteral(
               "WITH ULTIMAS AS (SELECT I.EMPRESA, I.MATERIA_PRIMA, I.VALOR, F.NOME AS NOME_FORNECEDOR, "
               "ROW_NUMBER() OVER (PARTITION BY I.MATERIA_PRIMA ORDER BY E.RECEBIMENTO DESC, E.NUMERO DESC) AS ORDEM "
               "FROM ENTRADA E JOIN IT_ENTRADA I ON I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO "
               "LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR "
               "WHERE I.EMPRESA = :EMPRESA AND I.MATERIA_PRIMA IN (SELECT X.MATERIA_PRIMA FROM "
               "IT_SOLICITACAO_ORDEM_COMPRA X WHERE X.EMPRESA = :EMPRESA AND X.NUMERO = :CADASTRO)) "
               "SELECT S.NUMERO AS CADASTRO, S.NUMERO, S.EMISSAO, S.FORNECEDOR, S.NOME_FORNECEDOR, "
               "S.ENDERECO_FORNECEDOR, S.FONE_FORNECEDOR, S.CONTATO_FORNECEDOR, P.INSTITUICAO, P.CNPJ, P.IE, P.FONE, "
               "P.FAX, P.ENDERECO, P.NUMERO AS NUMERO_EMPRESA, P.BAIRRO, P.CEP, P.CIDADE, P.ESTADO, "
               "U.NOME_COMPLETO AS NOME_USUARIO_SISTEMA, I.SEQ, I.MATERIA_PRIMA, "
               "I.DESCRICAO_MATERIA_PRIMA AS DESCRICAO_MATERIAL, I.UNIDADE_MATERIA_PRIMA AS UNIDADE, I.QUANTIDADE, "
               "I.STATUS_ORDEM_COMPRA") +
           compras +
           QStringLiteral(
               " FROM SOLICITACAO_ORDEM_COMPRA S "
               "JOIN IT_SOLICITACAO_ORDEM_COMPRA I ON I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO "
               "LEFT JOIN PARSIS P ON P.EMPRESA = S.EMPRESA "
               "LEFT JOIN USUARIO_SISTEMA U ON U.EMPRESA = S.EMPRESA AND U.CADASTRO = S.USUARIO_SISTEMA "
               "LEFT JOIN ULTIMAS UC ON UC.MATERIA_PRIMA = I.MATERIA_PRIMA AND UC.ORDEM <= 3 "
               "WHERE S.EMPRESA = :EMPRESA AND S.NUMERO = :CADASTRO ") +
           (somentePendentes ? QStringLiteral("AND I.STATUS_ORDEM_COMPRA = 'Pendente' ") : QString()) +
           QStringLiteral(
               "GROUP BY S.NUMERO, S.EMISSAO, S.FORNECEDOR, S.NOME_FORNECEDOR, S.ENDERECO_FORNECEDOR, "
               "S.FONE_FORNECEDOR, S.CONTATO_FORNECEDOR, P.INSTITUICAO, P.CNPJ, P.IE, P.FONE, P.FAX, P.ENDERECO, "
               "P.NUMERO, P.BAIRRO, P.CEP, P.CIDADE, P.ESTADO, U.NOME_COMPLETO, I.SEQ, I.MATERIA_PRIMA, "
               "I.DESCRICAO_MATERIA_PRIMA, I.UNIDADE_MATERIA_PRIMA, I.QUANTIDADE, I.STATUS_ORDEM_COMPRA "
               "ORDER BY I.DESCRICAO_MATERIA_PRIMA, I.SEQ");
}

bool comFornecedor(const report::Context& c)
{
    return c.value(QStringLiteral("FORNECEDOR")).toInt() > 0;
}

void montar(report::Layout& l)
{
    l.page.orientation = QPageLayout::Landscape;
    const double w = l.width();
    l.font = report::defaultFont(7);

    // The head: 270 pixels with the supplier block, 190 without it.
    report::Band& t = l.title;
    t.addLabel({0, 14, 300, 18}, QStringLiteral("Solicitação da Ordem de Compra Nº")).setBold().setPointSize(14);
    t.addField({305, 14, 100, 18}, QStringLiteral("NUMERO")).setBold().setPointSize(14);
    t.addBox({w - 130, 0, 130, alturaCaixa}, 0.5);
    t.addLabel({w - 128, 1, 120, 8}, QStringLiteral("PÁGINA")).setPointSize(5.5);
    t.addSystemText({w - 128, 9, 120, 11}, QStringLiteral("{page}"));
    caixa(t, w - 130, alturaCaixa, 130, QStringLiteral("DATA DA EMISSÃO"), QStringLiteral("EMISSAO"),
          QStringLiteral("dd/mm/yyyy"));
    double y = secao(t, 2 * alturaCaixa + 6, QStringLiteral("EMITENTE"), w);
    caixa(t, 0, y, w * 0.4, QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("INSTITUICAO"));
    caixa(t, w * 0.4, y, w * 0.15, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"));
    caixa(t, w * 0.55, y, w * 0.15, QStringLiteral("INSCRIÇÃO ESTADUAL"), QStringLiteral("IE"));
    caixa(t, w * 0.7, y, w * 0.15, QStringLiteral("FONE"), QStringLiteral("FONE"));
    caixa(t, w * 0.85, y, w * 0.15, QStringLiteral("FAX"), QStringLiteral("FAX"));
    y += alturaCaixa;
    caixa(t, 0, y, w * 0.3, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO"));
    caixa(t, w * 0.3, y, w * 0.07, QStringLiteral("NÚMERO"), QStringLiteral("NUMERO_EMPRESA"));
    caixa(t, w * 0.37, y, w * 0.15, QStringLiteral("BAIRRO"), QStringLiteral("BAIRRO"));
    caixa(t, w * 0.52, y, w * 0.08, QStringLiteral("CEP"), QStringLiteral("CEP"));
    caixa(t, w * 0.6, y, w * 0.15, QStringLiteral("CIDADE"), QStringLiteral("CIDADE"));
    caixa(t, w * 0.75, y, w * 0.04, QStringLiteral("UF"), QStringLiteral("ESTADO"));
    caixa(t, w * 0.79, y, w * 0.21, QStringLiteral("USUÁRIO"), QStringLiteral("NOME_USUARIO_SISTEMA"));
    t.height = report::px(190);

    // The supplier block, only for a request with a supplier.
    report::Group& g = l.addGroup(QStringLiteral("FORNECEDOR"), {QStringLiteral("CADASTRO")});
    report::Band& f = g.header;
    f.printWhen = comFornecedor;
    y = secao(f, 0, QStringLiteral("FORNECEDOR"), w);
    caixa(f, 0, y, w * 0.35, QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("NOME_FORNECEDOR"));
    caixa(f, w * 0.35, y, w * 0.35, QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO_FORNECEDOR"));
    caixa(f, w * 0.7, y, w * 0.12, QStringLiteral("FONE"), QStringLiteral("FONE_FORNECEDOR"));
    caixa(f, w * 0.82, y, w * 0.18, QStringLiteral("CONTATO"), QStringLiteral("CONTATO_FORNECEDOR"));
    f.height = report::px(270 - 190);

    const double x[] = {0, 45, 225, 245, 300, 350, 405, 510, 565, 670, 725};
    const char* cab[] = {"CÓDIGO", "DESCRIÇÃO DO MATERIAL", "UN", "QUANTIDADE", "STATUS", "VLR. ÚLTIMA",
                         "NOME DO FORNECEDOR", "VLR. PENÚLT.", "NOME DO FORNECEDOR", "VLR. ANTEP.", "NOME DO FORNECEDOR"};
    const auto larg = [&](int i) { return (i < 10 ? x[i + 1] : w) - x[i] - 2; };
    const auto direita = [](int i) { return i == 3 || i == 5 || i == 7 || i == 9; };
    // The list's heads under the supplier block, again atop each page.
    report::Group& gi = l.addGroup(QStringLiteral("ITENS"), {QStringLiteral("CADASTRO")});
    gi.repeatHeader = true;
    report::Band& c = gi.header;
    y = secao(c, 0, QStringLiteral("LISTA DOS MATERIAIS"), w);
    for (int i = 0; i < 11; ++i)
        c.addLabel({x[i], y, larg(i), 10}, QString::fromUtf8(cab[i]), direita(i) ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    c.addLine(y + 11);
    c.height = y + 13;

    report::Band& d = l.detail;
    const char* campos[] = {"MATERIA_PRIMA", "DESCRICAO_MATERIAL", "UNIDADE", "QUANTIDADE", "STATUS_ORDEM_COMPRA",
                            "VALOR_COMPRA_1", "FORNECEDOR_COMPRA_1", "VALOR_COMPRA_2", "FORNECEDOR_COMPRA_2",
                            "VALOR_COMPRA_3", "FORNECEDOR_COMPRA_3"};
    for (int i = 0; i < 11; ++i)
        d.addField({x[i], 0, larg(i), 10}, QString::fromLatin1(campos[i]),
                   i == 3 ? QStringLiteral(",0.000") : direita(i) ? QStringLiteral(",0.0000") : QString(),
                   direita(i) ? Qt::AlignRight : Qt::AlignLeft);
    d.height = 11;

    CarimbarCodigoTelaRelatorio(l);
}

} // namespace fichasolicitacaoordem

FichaSolicitacaoOrdemCompra::FichaSolicitacaoOrdemCompra(int empresa, int numero, bool somentePendentes)
    : FichaCadastro(fichasolicitacaoordem::sqlSolicitacaoOrdemCompra(somentePendentes), empresa, numero,
                    QStringLiteral("Solicitação da Ordem de Compra"))
{
    fichasolicitacaoordem::montar(relatorio().layout());
}

void ImprimirSolicitacaoOrdemCompra(int empresa, int numero, QWidget* dono)
{
    const bool somentePendentes = Confirmar(QStringLiteral("Deseja Imprimir Somente os Materiais Pendentes?"));
    FichaSolicitacaoOrdemCompra ficha(empresa, numero, somentePendentes);
    if (numero <= 0 || !ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    PerguntarDestinoRelatorio(false, false, dono);
    SaidaRelatorio(ficha.relatorio(), DestinoImpressao, dono);
}
