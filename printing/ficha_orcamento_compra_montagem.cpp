#include "printing/ficha_orcamento_compra_montagem.h"

#include "frames/formularios.h"
#include "printing/layouts_financeiros.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"

namespace {

QString sqlOrcamentoCompraMontagem()
{
    return QStringLiteral("SELECT O.NUMERO AS CADASTRO, O.DATA, O.DATA_INICIAL, O.DATA_FINAL, O.ORCAMENTO_INICIAL, "
                          "O.ORCAMENTO_FINAL, O.OBSERVACAO, P.INSTITUICAO, I.MATERIA_PRIMA, I.DESCRICAO_MATERIA_PRIMA, "
                          "I.UNIDADE_MATERIA_PRIMA, SUM(I.QUANTIDADE) AS QUANTIDADE "
                          "FROM ORCAMENTO_COMPRA_MONTAGEM O "
                          "JOIN IT_ORCAMENTO_COMPRA_MONTAGEM I ON I.EMPRESA = O.EMPRESA AND I.NUMERO = O.NUMERO "
                          "LEFT JOIN PARSIS P ON P.EMPRESA = O.EMPRESA "
                          "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :CADASTRO "
                          "GROUP BY O.NUMERO, O.DATA, O.DATA_INICIAL, O.DATA_FINAL, O.ORCAMENTO_INICIAL, O.ORCAMENTO_FINAL, "
                          "O.OBSERVACAO, P.INSTITUICAO, I.MATERIA_PRIMA, I.DESCRICAO_MATERIA_PRIMA, I.UNIDADE_MATERIA_PRIMA "
                          "ORDER BY I.DESCRICAO_MATERIA_PRIMA, I.MATERIA_PRIMA");
}

void montarOrcamentoCompraMontagem(report::Layout& l)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    const double largura = l.width();
    const double r = 80;
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("Orçamento de Compras por Montagem"));
    report::Group g;
    g.name = QStringLiteral("LISTA");
    g.keyFields = {QStringLiteral("CADASTRO")};
    report::Band& h = g.header;
    double y = 2;
    h.addField({0, y, largura, alturaTexto}, QStringLiteral("INSTITUICAO")).setBold();
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Data...............:"), QStringLiteral("DATA"), 80, QStringLiteral("dd/mm/yyyy"));
    par(h, largura / 2, y, r, QStringLiteral("Período...........:"), QStringLiteral("DATA_INICIAL"), 70,
        QStringLiteral("dd/mm/yyyy"));
    h.addField({largura / 2 + r + 76, y, 80, alturaTexto}, QStringLiteral("DATA_FINAL"), QStringLiteral("dd/mm/yyyy"));
    y += alturaLinha;
    par(h, 0, y, r, QStringLiteral("Orçamentos......:"), QStringLiteral("ORCAMENTO_INICIAL"), 60);
    h.addField({r + 66, y, 80, alturaTexto}, QStringLiteral("ORCAMENTO_FINAL"));
    y += alturaLinha;
    fichacadastro::titulo(h, y, QStringLiteral("Materiais"), largura);
    y += 18;
    const double colunas[] = {0, 60, 400, 440};
    const char* titulos[] = {"Código", "Descrição da Matéria-Prima", "UN", "Quantidade"};
    for (int i = 0; i < 4; ++i)
        h.addLabel({colunas[i], y, (i < 3 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]), i == 3 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    h.height = y + alturaLinha;
    l.groups.push_back(g);
    report::Band& d = l.detail;
    d.addField({colunas[0], 0, 58, alturaTexto}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({colunas[1], 0, 338, alturaTexto}, QStringLiteral("DESCRICAO_MATERIA_PRIMA"));
    d.addField({colunas[2], 0, 38, alturaTexto}, QStringLiteral("UNIDADE_MATERIA_PRIMA"));
    d.addField({colunas[3], 0, largura - colunas[3], alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"),
               Qt::AlignRight);
    d.height = alturaLinha;
    report::Band& f = l.groups.back().footer;
    f.addLine(0);
    f.addLabel({0, 4, r, alturaTexto}, QStringLiteral("Observações...:"));
    f.addMemo({r + 2, 4, largura - r - 2, alturaTexto}, QStringLiteral("OBSERVACAO"));
    f.height = 4 + alturaLinha;
    MontarRodapePadrao(l);
    // Its own credit line under the company's, as the other purchasing
    // documents print it.
    const QString credito = TextoRodapeSuporte();
    if (!credito.isEmpty()) {
        const double y = l.pageFooter.height;
        l.pageFooter.addLabel({0, y, largura, 10}, credito, Qt::AlignRight).setPointSize(7);
        l.pageFooter.height = y + 11;
    }
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

FichaOrcamentoCompraMontagem::FichaOrcamentoCompraMontagem(int empresa, int numero)
    : FichaCadastro(sqlOrcamentoCompraMontagem(), empresa, numero, QStringLiteral("Orçamento de Compras por Montagem"))
{
    montarOrcamentoCompraMontagem(relatorio().layout());
}

void ImprimirOrcamentoCompraMontagem(int empresa, int numero, QWidget* dono)
{
    FichaOrcamentoCompraMontagem ficha(empresa, numero);
    if (numero <= 0 || !ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    if (DestinoImpressao >= 1 && DestinoImpressao <= 3)
        SaidaRelatorio(ficha.relatorio(), DestinoImpressao, dono);
}
