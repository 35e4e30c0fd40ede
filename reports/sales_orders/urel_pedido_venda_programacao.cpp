/*
 * Prints the production schedule of pending sales orders: the items still open, with open quantity
 * and weight, by product group and subgroup and then by forecast date. validarFiltros stops the
 * run while a required code is missing, montarConsulta reads the raw quantities, and the layout
 * works out the open figures row by row while printing. QuantidadeAberta holds the rule for what
 * is open; detail lines, group footers and the grand total reach it through the same helper
 * functions, so they agree with each other. The finished report can also be sent by e-mail as a
 * PDF.
 */
#include "reports/sales_orders/urel_pedido_venda_programacao.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/key_filter.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QLabel>
#include <QLineEdit>

#include <stdexcept>

namespace {

// Keeps a null field apart from a real number by returning nullopt, and leaves it to
// QuantidadeAberta to decide what a missing figure counts as.
std::optional<double> numero(const report::Context& c, const QString& campo)
{
    const QVariant v = c.value(campo);
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toDouble();
}

// Bridges a report row to the open quantity rule. The ordered quantity is read as a plain number,
// while billed and produced may be null in the database.
double quantidadeDaLinha(const report::Context& c)
{
    return Tfrmrel_pedido_venda_programacao::QuantidadeAberta(c.number(QStringLiteral("I_QUANTIDADE")),
                                                               numero(c, QStringLiteral("I_QUANTIDADE_FATURADA")),
                                                               numero(c, QStringLiteral("I_QUANTIDADE_PRODUZIDA")));
}

// Open quantity times the product's gross weight: 50 open pieces of 2.5 give 125. Used for the
// detail column and also as the value summed by the totals.
double pesoDaLinha(const report::Context& c)
{
    return quantidadeDaLinha(c) * c.number(QStringLiteral("PR_PESO_BRUTO"));
}

} // namespace

Tfrmrel_pedido_venda_programacao::Tfrmrel_pedido_venda_programacao(QWidget* pai)
    : TRelatorioPedidosBase(QStringLiteral("frmrel_pedido_venda_programacao"),
                            QStringLiteral("Relatório da Programação dos Pedidos de Venda"), pai)
{
    periodo = adicionarPeriodo(QStringLiteral("Prev. Entrega"), QStringLiteral("Prev. Entrega"));
    periodo.inicial->mensagemInvalida = QStringLiteral("Data Inicial não Informado ou Inválido. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data Final não Informado ou Inválido. Verifique...");
    clientes = adicionarFaixaCodigos(QStringLiteral("cliente"), QStringLiteral("nome_cliente"), cadastros::cliente(),
                                     {QStringLiteral("Cliente Inicial"), QStringLiteral("Cliente Final")},
                                     {QStringLiteral("Nome do Cliente Inicial"), QStringLiteral("Nome do Cliente Final")});
    grupos = adicionarGrupoSubgrupo({QStringLiteral("Grupo Inicial"), QStringLiteral("Descrição do Grupo Inicial do Produto"),
                                     QStringLiteral("Grupo Final"), QStringLiteral("Descrição do Grupo Final do Produto")},
                                    QStringLiteral("Descrição do Grupo do Produto"));
    definirTextoNoDestino(false);
    definirEmailNoDestino(true);
    auto& l = adicionarLayout(QStringLiteral("qr"));
    // The page orientation is set by montarLayout itself, as the columns need the landscape width.
    l.papelDoDialogo = false;
    montarLayout(l);
    concluirMontagem();
    // Comes after concluirMontagem, so that an F10 action registered during the assembly is
    // removed as well.
    teclas()->removeActions(Qt::Key_F10);
}

// Takes what was produced and what was billed off the ordered quantity, a missing figure counting
// as 0. With 100 ordered, 30 produced and 20 billed the base is 70 and the result 50; with nothing
// produced it is 100 - 20 = 80.
double Tfrmrel_pedido_venda_programacao::QuantidadeAberta(double quantidade, std::optional<double> faturada,
                                                          std::optional<double> produzida)
{
    const double produzido = produzida.value_or(0.0);
    // Only a positive produced figure reduces the base; zero or a negative one leaves the ordered
    // quantity as it is.
    const double base = produzido > 0 ? quantidade - produzido : quantidade;
    return base - faturada.value_or(0.0);
}

QString Tfrmrel_pedido_venda_programacao::montarTitulo()
{
    return QStringLiteral("Relatório da Programação dos Pedidos de Venda");
}

// Checks the fields one by one and stops at the first that fails, with the focus on it.
// SilentAbort ends the run without a further message, as the user has already been told.
void Tfrmrel_pedido_venda_programacao::validarFiltros()
{
    for (CampoCodigoRelatorio* c : {clientes.inicial, clientes.final})
        if (VerificarCampoInformado(c->edit->text(), c->rotulo->text())) {
            c->edit->setFocus();
            throw ui::SilentAbort();
        }
    // Shows the given message itself before leaving, unlike the client check, which passes the
    // field's caption to VerificarCampoInformado.
    const auto exigir = [](CampoCodigoRelatorio* c, const QString& mensagem) {
        if (CodigoInformadoPedidos(c))
            return;
        MensagemAtencao(mensagem);
        c->edit->setFocus();
        throw ui::SilentAbort();
    };
    // In subgroup mode there is a single group, held in the final group field, and the range
    // applies to the subgroups. The initial group is therefore not required here, and the filter
    // text leaves it out too.
    if (grupos.modoSubgrupo()) {
        exigir(grupos.grupo.final, QStringLiteral("Grupo do Produto não Informado. Preencha o Campo para Continuar..."));
        exigir(grupos.subgrupo.inicial,
               QStringLiteral("SubGrupo Inicial do Produto não Informado. Preencha o Campo para Continuar..."));
        exigir(grupos.subgrupo.final,
               QStringLiteral("SubGrupo Final do Produto não Informado. Preencha o Campo para Continuar..."));
    } else {
        exigir(grupos.grupo.inicial,
               QStringLiteral("Grupo Inicial do Produto não Informado. Preencha o Campo para Continuar..."));
        exigir(grupos.grupo.final, QStringLiteral("Grupo Final do Produto não Informado. Preencha o Campo para Continuar..."));
    }
}

void Tfrmrel_pedido_venda_programacao::montarConsulta(SqlRelatorio& sql)
{
    // COALESCE matters in both tests: null < 10 is not true in SQL, so without it an item never
    // billed or never produced would vanish from the schedule. An item is listed only while both
    // its billed and its produced quantity are below the ordered one.
    sql << QStringLiteral("SELECT PR.GRUPO PR_GRUPO, GP.DESCRICAO GP_DESCRICAO, PR.SUBGRUPO PR_SUBGRUPO, "
                          "SP.DESCRICAO SP_DESCRICAO, P.NUMERO P_NUMERO, P.PREVISAO_ENTREGA P_PREVISAO_ENTREGA, "
                          "P.CLIENTE P_CLIENTE, CL.NOME CL_NOME, I.PRODUTO I_PRODUTO, PR.DESCRICAO PR_DESCRICAO, "
                          "I.QUANTIDADE I_QUANTIDADE, I.QUANTIDADE_FATURADA I_QUANTIDADE_FATURADA, "
                          "I.QUANTIDADE_PRODUZIDA I_QUANTIDADE_PRODUZIDA, PR.PESO_BRUTO PR_PESO_BRUTO")
        << JuncoesItensPedidos()
        // An item never billed or never produced has 0 of it.
        << QStringLiteral(" WHERE P.STATUS = 'Pendente' AND COALESCE(I.QUANTIDADE_FATURADA, 0) < I.QUANTIDADE "
                          "AND COALESCE(I.QUANTIDADE_PRODUZIDA, 0) < I.QUANTIDADE");
    using C = CondicaoRelatorio;
    using L = LinhaFiltroRelatorio;
    // Each entry holds one function that gives the SQL conditions and, except for the company,
    // another that gives the text describing the same choice. When a filter changes, both have to
    // change, or the printed text no longer tells what was selected.
    QList<OpcaoFiltroRelatorio> o;
    o.append({nullptr, [] { return QList<C>{C::igual(QStringLiteral("P.EMPRESA"), EmpresaAtual)}; }, {}, {}});
    o.append({nullptr,
              [this] { return QList<C>{C::entre(QStringLiteral("P.CLIENTE"), clientes.inicial->valor(), clientes.final->valor())}; },
              [this] {
                  // The codes are shown padded to six digits, 42 as 000042; the condition itself
                  // uses valor() and not this text.
                  return QList<L>{{QStringLiteral("Cliente ==>"), QStringLiteral(" "),
                                   QStringLiteral(" ") + CompletarZerosEsquerda(clientes.inicial->edit->text(), 6)
                                       + QStringLiteral(" à ") + CompletarZerosEsquerda(clientes.final->edit->text(), 6)}};
              },
              {}});
    o.append({nullptr,
              [this] {
                  // Both dates are dereferenced, so they must hold a value by the time the query
                  // is built.
                  return CondicoesDias(QStringLiteral("P.PREVISAO_ENTREGA"), *periodo.inicial->data(),
                                       *periodo.final->data());
              },
              [this] {
                  return QList<L>{{QStringLiteral("Prev. Entrega ==>"), QStringLiteral(" "),
                                   QStringLiteral(" ") + periodo.inicial->texto() + QStringLiteral(" à ")
                                       + periodo.final->texto()}};
              },
              {}});
    o.append({nullptr, [this] { return condicoesGrupoSubgrupo(grupos); },
              [this] {
                  // Mirrors the two modes of validarFiltros, so the text names exactly the fields
                  // that were required.
                  if (grupos.modoSubgrupo())
                      return QList<L>{LinhaCodigoPedidos(QStringLiteral("Grupo Produto ==>"), grupos.grupo.final),
                                      LinhaCodigoPedidos(QStringLiteral("SubGrupo Produto Inicial ==>"), grupos.subgrupo.inicial),
                                      LinhaCodigoPedidos(QStringLiteral("SubGrupo Produto Final ==>"), grupos.subgrupo.final)};
                  return QList<L>{LinhaCodigoPedidos(QStringLiteral("Grupo Produto Inicial ==>"), grupos.grupo.inicial),
                                  LinhaCodigoPedidos(QStringLiteral("Grupo Produto Final ==>"), grupos.grupo.final)};
              },
              {}});
    AplicarOpcoesFiltro(o, sql, true);
    // Nothing is summed, so the grouping only removes repeated rows. I.SEQ is included although it
    // is not selected: without it, two items of an order with the same product and quantities
    // would merge into one line and their weight would count once. ORDER BY uses it as well.
    const QString colunas = QStringLiteral(
        "PR.GRUPO, GP.DESCRICAO, PR.SUBGRUPO, SP.DESCRICAO, P.PREVISAO_ENTREGA, P.NUMERO, P.CLIENTE, CL.NOME, I.SEQ, "
        "I.PRODUTO, PR.DESCRICAO, I.QUANTIDADE, I.QUANTIDADE_FATURADA, I.QUANTIDADE_PRODUZIDA, PR.PESO_BRUTO");
    sql << QStringLiteral("GROUP BY ") + colunas
        << QStringLiteral("ORDER BY GP.DESCRICAO, PR.GRUPO, SP.DESCRICAO, PR.SUBGRUPO, P.PREVISAO_ENTREGA, P.NUMERO, "
                          "P.CLIENTE, CL.NOME, I.SEQ, I.PRODUTO, PR.DESCRICAO, I.QUANTIDADE, I.QUANTIDADE_FATURADA, "
                          "I.QUANTIDADE_PRODUZIDA, PR.PESO_BRUTO");
}

void Tfrmrel_pedido_venda_programacao::enviarPorEmail(LayoutRelatorio& l)
{
    // A folder of its own per message: the mail program may still be reading the last one.
    const QString anexo = GravarPdfAnexo(l.relatorio, QStringLiteral("Relatorio_Programacao_Pedido_Venda.pdf"));
    // An empty path means there is no file to attach, so no message is started.
    if (anexo.isEmpty())
        return;
    EnviarEmailRelatorio(QStringLiteral("Relatório de Programação dos Pedidos de Venda"),
                         QStringLiteral("Segue em anexo o relatório de programação dos pedidos de venda.\n\n\n\n"),
                         {QString()}, {anexo});
}

// Describes the columns in a table, builds header and detail from it, and then adds group bands
// and the grand total aligned with the weight column.
void Tfrmrel_pedido_venda_programacao::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    // The columns run up to 946 + 90 = 1036, which is laid out for the page lying on its side.
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    MontarFaixaFiltros(l);
    const double h = px(12);
    const struct {
        const char* titulo;
        const char* campo;
        double x, w;
        Qt::Alignment a;
    } colunas[] = {{"Data Prog.", "P_PREVISAO_ENTREGA", 0, 60, Qt::AlignLeft},
                   {"Nº Pedido", "P_NUMERO", 62, 55, Qt::AlignRight},
                   {"Nome do Cliente", "CL_NOME", 124, 250, Qt::AlignLeft},
                   {"Produto", "I_PRODUTO", 378, 50, Qt::AlignRight},
                   {"Descrição do Produto", "PR_DESCRICAO", 434, 340, Qt::AlignLeft},
                   {"Quantidade", "", 778, 80, Qt::AlignRight},
                   {"KG Pç", "PR_PESO_BRUTO", 862, 80, Qt::AlignRight},
                   {"Total KG", "", 946, 90, Qt::AlignRight}};
    l.columnHeader.height = h + px(3);
    l.detail.height = h;
    // These stay null until the loop meets the two columns without a field, and then hold the
    // places where computed values go.
    QRectF quantidade, totalKg;
    // A column with an empty field name gets only its heading here. The first such column fills
    // quantidade and the second totalKg, told apart by isNull(), so the order of those two entries
    // in the table matters.
    for (const auto& c : colunas) {
        const QRectF r{px(c.x), 0, px(c.w), h};
        l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.a).setBold();
        const QString campo = QString::fromLatin1(c.campo);
        if (campo == QLatin1String("P_PREVISAO_ENTREGA"))
            l.detail.addField(r, campo, QStringLiteral("dd/mm/yyyy"), c.a);
        else if (campo == QLatin1String("PR_PESO_BRUTO"))
            l.detail.addField(r, campo, QStringLiteral(",0.000"), c.a);
        else if (!campo.isEmpty())
            l.detail.addField(r, campo, QString(), c.a);
        else if (quantidade.isNull())
            quantidade = r;
        else
            totalKg = r;
    }
    l.columnHeader.addLine(h + px(1));
    // No SQL field holds the open quantity, so it is worked out for each printed row, here and in
    // the weight column, from the raw quantities.
    l.detail.addComputed(quantidade, [](const report::Context& c) { return quantidadeDaLinha(c); },
                         QStringLiteral(",0.000"), Qt::AlignRight);
    l.detail.addComputed(totalKg, [](const report::Context& c) { return pesoDaLinha(c); }, QStringLiteral(",0.000"),
                         Qt::AlignRight);
    // Each group closes with the weight of the lines it printed.
    const auto grupo = [&](const QString& nome, const QStringList& chaves, const QString& codigo,
                           const QString& descricao) {
        // Captures totalKg, so it can be used only after the column loop has set it. The caption
        // ends at 434 + 500 = 934, just short of the total at 946.
        auto& g = l.addGroup(nome, chaves);
        g.header.height = h + px(2);
        g.header.addField({0, px(2), px(55), h}, codigo, QString(), Qt::AlignRight).setBold();
        g.header.addField({px(62), px(2), px(500), h}, descricao).setBold();
        g.footer.height = h + px(4);
        g.footer.addComputed({px(434), 0, px(500), h},
                             [descricao](const report::Context& c) { return c.text(descricao) + QStringLiteral(" ==>"); },
                             QString(), Qt::AlignRight).setBold();
        // Sums pesoDaLinha directly and not the printed text, so rounding to three decimals on the
        // lines does not add up in the total.
        g.footer.addTotal(totalKg, report::TotalKind::Sum, pesoDaLinha, QStringLiteral(",0.000")).setBold();
        g.footer.addLine(h + px(2));
    };
    // The outer group is added before the inner one, in the order the query sorts them; rows of a
    // group that were not adjacent would open it more than once.
    grupo(QStringLiteral("grupo"), {QStringLiteral("PR_GRUPO")}, QStringLiteral("PR_GRUPO"), QStringLiteral("GP_DESCRICAO"));
    // The group code is part of the key because the same subgroup code may follow under another
    // group and has to start a new break there.
    grupo(QStringLiteral("subgrupo"), {QStringLiteral("PR_GRUPO"), QStringLiteral("PR_SUBGRUPO")},
          QStringLiteral("PR_SUBGRUPO"), QStringLiteral("SP_DESCRICAO"));
    // Leaves 2 below the text, which starts at 3 under the rule and is h high.
    l.summary.height = h + px(5);
    l.summary.addLine(px(1));
    l.summary.addLabel({px(434), px(3), px(500), h}, QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"), Qt::AlignRight)
        .setBold();
    // totalKg was taken from the detail band, where y is 0; moving it down by 3 puts the figure
    // level with its caption and leaves it under the weight column.
    l.summary.addTotal(totalKg.translated(0, px(3)), report::TotalKind::Sum, pesoDaLinha, QStringLiteral(",0.000"))
        .setBold();
    MontarRodapePadrao(l, false);
}
