#include "printing/ficha_requisicao_material.h"

#include "frames/formularios.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/report/preview.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace {

const char* const sqlRequisicao =
    "SELECT R.NUMERO AS CADASTRO, R.EMISSAO, R.FUNCIONARIO, F.NOME AS NOME_FUNCIONARIO, R.PEDIDO_VENDA, "
    "PV.CLIENTE, C.NOME AS NOME_CLIENTE, R.FORNECEDOR, FO.NOME AS NOME_FORNECEDOR, "
    "CAST(SUBSTRING(R.OBSERVACAO FROM 1 FOR 500) AS VARCHAR(500)) AS OBSERVACAO, I.SEQ, I.MATERIA_PRIMA, "
    "I.DESCRICAO, P.UNIDADE, I.QUANTIDADE, CAST(SUBSTRING(I.DETALHAMENTO FROM 1 FOR 240) AS VARCHAR(240)) AS "
    "DETALHAMENTO "
    "FROM REQUISICAO_MATERIAL R "
    "JOIN IT_REQUISICAO_MATERIAL I ON I.EMPRESA = R.EMPRESA AND I.NUMERO = R.NUMERO "
    "LEFT JOIN PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.MATERIA_PRIMA "
    "LEFT JOIN FUNCIONARIO F ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.FUNCIONARIO "
    "LEFT JOIN PEDIDO_VENDA PV ON PV.EMPRESA = R.EMPRESA AND PV.NUMERO = R.PEDIDO_VENDA "
    "LEFT JOIN CLIENTE C ON C.EMPRESA = PV.EMPRESA AND C.CADASTRO = PV.CLIENTE "
    "LEFT JOIN FORNECEDOR FO ON FO.EMPRESA = R.EMPRESA AND FO.CADASTRO = R.FORNECEDOR "
    "WHERE R.EMPRESA = :EMPRESA AND R.NUMERO = :CADASTRO ORDER BY R.NUMERO, I.DESCRICAO, I.SEQ";

int contarItens(int empresa, int numero)
{
    db::Transaction tr(dm->Interbase, {QStringLiteral("read_committed"), QStringLiteral("rec_version")});
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM IT_REQUISICAO_MATERIAL WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    const int n = q.field(0).asInt();
    q.close();
    tr.commit();
    return n;
}

void montarRequisicao(report::Layout& l, bool meiaPagina, bool detalhamento)
{
    using fichacadastro::alturaLinha;
    using fichacadastro::alturaTexto;
    using fichacadastro::par;
    if (meiaPagina) {
        l.page.paper = QPageSize::A5;
        l.page.orientation = QPageLayout::Landscape;
    }
    const double largura = l.width();
    l.font = report::defaultFont(8);
    fichacadastro::cabecalho(l, QStringLiteral("REQUISIÇÃO DE MATERIAIS"));
    report::Band& t = l.title;
    double y = t.height + 2;
    par(t, 0, y, 60, QStringLiteral("Emissão.....:"), QStringLiteral("EMISSAO"), 70, QStringLiteral("dd/mm/yyyy"));
    par(t, 150, y, 60, QStringLiteral("Funcionário:"), QStringLiteral("FUNCIONARIO"), 40);
    t.addField({255, y, largura - 257, alturaTexto}, QStringLiteral("NOME_FUNCIONARIO"));
    y += alturaLinha;
    par(t, 0, y, 60, QStringLiteral("Pedido.......:"), QStringLiteral("PEDIDO_VENDA"), 70);
    par(t, 150, y, 60, QStringLiteral("Cliente.......:"), QStringLiteral("CLIENTE"), 40);
    t.addField({255, y, largura - 257, alturaTexto}, QStringLiteral("NOME_CLIENTE"));
    y += alturaLinha;
    par(t, 0, y, 60, QStringLiteral("Fornecedor:"), QStringLiteral("FORNECEDOR"), 70);
    t.addField({150, y, largura - 152, alturaTexto}, QStringLiteral("NOME_FORNECEDOR"));
    y += alturaLinha;
    par(t, 0, y, 60, QStringLiteral("Observação:"), QStringLiteral("OBSERVACAO"), largura - 62);
    y += alturaLinha;
    t.addLine(y + 2);
    t.height = y + 6;

    const double colunas[] = {0, 55, largura - 130, largura - 100};
    // The column titles under the header, again atop each continued page.
    report::Group& g = l.addGroup(QStringLiteral("REQUISICAO"), {QStringLiteral("CADASTRO")});
    g.repeatHeader = true;
    report::Band& h = g.header;
    const char* titulos[] = {"Material", "Descrição do Material", "UN", "Quantidade"};
    for (int i = 0; i < 4; ++i)
        h.addLabel({colunas[i], 0, (i < 3 ? colunas[i + 1] : largura) - colunas[i] - 2, alturaTexto},
                   QString::fromUtf8(titulos[i]), i == 3 ? Qt::AlignRight : Qt::AlignLeft)
            .setBold();
    h.addLine(alturaLinha);
    h.height = alturaLinha + 2;

    report::Band& d = l.detail;
    d.addField({colunas[0], 0, 53, alturaTexto}, QStringLiteral("MATERIA_PRIMA"));
    d.addField({colunas[1], 0, colunas[2] - colunas[1] - 2, alturaTexto}, QStringLiteral("DESCRICAO"));
    d.addField({colunas[2], 0, 28, alturaTexto}, QStringLiteral("UNIDADE"));
    d.addField({colunas[3], 0, largura - colunas[3], alturaTexto}, QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000"),
               Qt::AlignRight);
    d.height = alturaLinha;
    if (detalhamento) {
        d.addField({colunas[1], alturaLinha, largura - colunas[1], alturaTexto}, QStringLiteral("DETALHAMENTO"));
        d.height = 2 * alturaLinha;
    }

    report::Band& s = l.summary;
    s.addLine(0);
    s.addLabel({colunas[2] - 110, 4, 108, alturaTexto}, QStringLiteral("Total ==>"), Qt::AlignRight).setBold();
    s.addTotal({colunas[3], 4, largura - colunas[3], alturaTexto}, report::TotalKind::Sum, QStringLiteral("QUANTIDADE"),
               QStringLiteral(",0.000"), Qt::AlignRight)
        .setBold();
    s.height = 4 + alturaLinha;

    MontarRodapePadrao(l);
    CarimbarCodigoTelaRelatorio(l);
}

} // namespace

bool RequisicaoMaterialMeiaPagina(bool detalhamento, int itens)
{
    return !detalhamento && itens <= 20;
}

FichaRequisicaoMaterial::FichaRequisicaoMaterial(int empresa, int numero, bool detalhamento)
    : FichaCadastro(QString::fromLatin1(sqlRequisicao), empresa, numero, QStringLiteral("Requisição de Materiais")),
      itens_(contarItens(empresa, numero)), meiaPagina_(RequisicaoMaterialMeiaPagina(detalhamento, itens_))
{
    montarRequisicao(relatorio().layout(), meiaPagina_, detalhamento);
}

bool ImprimirRequisicaoMaterial(int empresa, int numero, QWidget* dono)
{
    AbrirParametrosEmpresa();
    FichaRequisicaoMaterial ficha(empresa, numero, ParametroAtivo(QStringLiteral("USA_DETALHAMENTO_REQUISICAO")));
    if (!ficha.encontrado()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return false;
    }
    DestinoImpressao = PerguntarDestinoRelatorio(false, false, dono);
    if (DestinoImpressao == 0)
        return false;
    // The half page keeps its paper whatever paper the destination chose.
    if (!ficha.meiaPagina())
        ficha.relatorio().setPaperCode(TipoPapel);
    SaidaRelatorio(ficha.relatorio(), DestinoImpressao, dono);
    report::closeAllPreviews();
    return true;
}
