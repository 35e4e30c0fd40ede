/*
 * Reports the stock of finished products by size grid: one line per product and colour with up to
 * fifteen size balances, totalled by product, subgroup, group and overall. The form filters by a
 * range of groups or by a range of subgroups inside one group, and condicoesProduto turns that
 * choice into the conditions shared by two queries. One query brings the products with their
 * colours and size labels, the other the balances by size label. carregarDados matches them in
 * memory, fills tbtemp and sorts it, and the layouts print from that table.
 */
#include "reports/stock_production/urel_mapa_estoque_produto_grade_por_grupo_subgrupo.h"

#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/key_filter.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Fixes the number of TAMANHO_ columns read from GRADE_PRODUTO, the fields of the temporary table
// and the columns on paper. Raising it needs matching database columns and a wider page: the text
// layout already takes 22 + 15 * 6 + 14 = 126 characters.
constexpr int tamanhosGrade = 15;

// Two digits with a leading zero, 1 giving "01" and 15 giving "15", as the numbered column names
// require.
QString nn(int i)
{
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

QVariantList SaldosPorPosicaoGrade(const QStringList& tamanhos, const QList<QPair<QString, double>>& saldos)
{
    QVariantList r;
    for (int i = 0; i < tamanhosGrade; ++i)
        r << QVariant();
    for (const auto& [rotulo, saldo] : saldos) {
        // The null test matters because Qt treats a null string as equal to an empty one: without
        // it a balance with an empty label would fall into the first unused position. The break
        // makes the first match win, so a label repeated in the grid is not counted twice.
        for (int i = 0; i < tamanhosGrade && i < tamanhos.size(); ++i)
            if (!tamanhos[i].isNull() && tamanhos[i] == rotulo) {
                // Null means that nothing has been added here yet and counts as 0. The sum is
                // rounded to a whole number at every addition, not once at the end.
                const double anterior = r[i].isNull() ? 0.0 : r[i].toDouble();
                r[i] = os::roundHalfAway(anterior + saldo, 0);
                break;
            }
    }
    return r;
}

Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo(
    QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_estoque_produto_grade_por_grupo_subgrupo"),
                     QStringLiteral("Mapa do Estoque dos Produtos Grade ( Grupo / SubGrupo )..."), pai)
{
    rgfiltrar = adicionarOpcoes(QStringLiteral("rgfiltrar"), QStringLiteral("Filtrar por: "),
                                {QStringLiteral("Grupo"), QStringLiteral("SubGrupo")}, 0);
    grupo = adicionarFaixaCodigos(QStringLiteral("grupo"), QStringLiteral("descricao_grupo"), cadastros::grupoProduto(),
                                  {QStringLiteral("Grupo Inicial"), QStringLiteral("Grupo Final")},
                                  {QStringLiteral("Descrição do Grupo Inicial"), QStringLiteral("Descrição do Grupo Final")});
    // Builds both subgroup fields alike. Their parent is the final group, because in subgroup mode
    // that field holds the one chosen group: pai reads the group from it, and aoEscolherPai writes
    // a group back into it.
    const auto subgrupo = [this](const QString& nome, const QString& rotulo, const QString& rotuloDescricao) {
        CampoCodigoRelatorio* c = adicionarCodigo(nome, QStringLiteral("descricao_") + nome, cadastros::subgrupoProduto(),
                                                  rotulo, rotuloDescricao);
        c->colunaPai = QStringLiteral("GRUPO");
        c->pai = [this] { return grupo.final->valor(); };
        c->classeConsultaTodos = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
        c->aoEscolherPai = [this](int g) { grupo.final->buscar(g); };
        return c;
    };
    edtsubgrupo_inicial = subgrupo(QStringLiteral("subgrupo_inicial"), QStringLiteral("SubGrupo Inicial"),
                                   QStringLiteral("Descrição do SubGrupo Inicial"));
    edtsubgrupo_final = subgrupo(QStringLiteral("subgrupo_final"), QStringLiteral("SubGrupo Final"),
                                 QStringLiteral("Descrição do SubGrupo Final"));
    cbordenar = adicionarCaixa(QStringLiteral("cbordenar"), QStringLiteral("Ordenar pela Descrição"), true);
    cbnegativo = adicionarCaixa(QStringLiteral("cbnegativo"), QStringLiteral("Listar Saldo Negativo"), false);
    cbpositivo = adicionarCaixa(QStringLiteral("cbpositivo"), QStringLiteral("Listar Saldo Positivo"), false);
    cbzerado = adicionarCaixa(QStringLiteral("cbzerado"), QStringLiteral("Listar Saldo Zerado"), false);
    manterNoLimpar({cbnegativo, cbpositivo, cbzerado});
    cbinativos = adicionarCaixa(QStringLiteral("cbinativos"), QStringLiteral("Listar Produtos Inativos"), false);

    // Switching options toggles two buttons, one off and one on. Acting only on the one that goes
    // on makes modoFiltro run once per change.
    for (QRadioButton* r : rgfiltrar.opcoes)
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                executarAcao([this] { modoFiltro(); });
        });
    // In "SubGrupo" the final group is the one group; choosing it offers its subgroups.
    connect(grupo.final, &CampoCodigoRelatorio::alterado, this, [this] {
        // The name is tested so that subgroups are looked up only when the group has a
        // description; in group mode the subgroup fields are not used.
        if (porSubgrupo() && !grupo.final->nome->text().isEmpty())
            faixaSubgrupos();
    });
    adicionarPadrao([this] { modoFiltro(); });

    // The rows to print come from tbtemp, which carregarDados fills, and not directly from the
    // main query.
    imprimirDeTbtemp(true);
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true));
    definirAposSaida(AposSaida::FecharTela);
    concluirMontagem();
    // Printing is by "&Imprimir" only.
    teclas()->removeActions(Qt::Key_F10);
}

bool Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::porSubgrupo() const
{
    return rgfiltrar.indice() == 1;
}

// Sets up the form for the chosen mode. By group, both group fields are shown and receive the two
// ends returned by FaixaCadastro; by subgroup, the initial group is hidden and the final one
// becomes the single group, starting at the first end. Codes already typed are overwritten, so
// calling it also resets the range.
void Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::modoFiltro()
{
    const bool sub = porSubgrupo();
    // The casts give the braced list a single element type, since the parts are of different
    // widget classes. Parts that are null are skipped.
    for (QWidget* w : {static_cast<QWidget*>(grupo.inicial->rotulo), static_cast<QWidget*>(grupo.inicial->edit),
                       static_cast<QWidget*>(grupo.inicial->botao), static_cast<QWidget*>(grupo.inicial->rotuloNome),
                       static_cast<QWidget*>(grupo.inicial->nome)})
        if (w)
            w->setVisible(!sub);
    for (CampoCodigoRelatorio* c : {edtsubgrupo_inicial, edtsubgrupo_final}) {
        // Emptied in both modes, so that no subgroup of an earlier group stays behind.
        c->definir(QString(), QString());
        for (QWidget* w : {static_cast<QWidget*>(c->edit), static_cast<QWidget*>(c->botao)})
            w->setEnabled(sub);
        // The labels are not disabled but painted in the placeholder colour, so they look inactive
        // along with their fields.
        for (QLabel* l : {c->rotulo, c->rotuloNome})
            if (l)
                l->setForegroundRole(sub ? QPalette::WindowText : QPalette::PlaceholderText);
    }
    grupo.final->rotulo->setText(sub ? QStringLiteral("Grupo") : QStringLiteral("Grupo Final"));
    if (grupo.final->rotuloNome)
        grupo.final->rotuloNome->setText(sub ? QStringLiteral("Descrição do Grupo do Produto")
                                             : QStringLiteral("Descrição do Grupo Final"));
    const auto faixa = FaixaCadastro(*trgeral, grupo.inicial->cadastro);
    if (!sub) {
        // With no group on file the fields are blanked, and validarFiltros then stops the report
        // until a code is given.
        if (faixa) {
            grupo.inicial->definir(QString::number(faixa->first.codigo), faixa->first.nome);
            grupo.final->definir(QString::number(faixa->second.codigo), faixa->second.nome);
        } else {
            grupo.inicial->definir(QString(), QString());
            grupo.final->definir(QString(), QString());
        }
        grupo.inicial->edit->setFocus();
    } else {
        if (faixa)
            grupo.final->definir(QString::number(faixa->first.codigo), faixa->first.nome);
        else
            grupo.final->definir(QString(), QString());
        grupo.final->edit->setFocus();
    }
}

// Offers the full subgroup range of the chosen group: with subgroups 3, 7 and 12 the fields
// receive 3 and 12. Codes outside 1 to 99999999 are left out.
void Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::faixaSubgrupos()
{
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :EMPRESA "
                                         "AND GRUPO = :GRUPO AND CADASTRO BETWEEN 1 AND 99999999 ORDER BY CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("GRUPO"), grupo.final->valor());
    q.open();
    // A group without subgroups clears both fields, otherwise the range of the previous group
    // would remain on screen.
    if (q.isEmpty()) {
        edtsubgrupo_inicial->definir(QString(), QString());
        edtsubgrupo_final->definir(QString(), QString());
        return;
    }
    // The query is sorted by code, so the first and last rows are the two ends of the range; with
    // a single subgroup both fields get the same code.
    q.first();
    edtsubgrupo_inicial->definir(q.field(0).asString(), q.field(1).asString());
    q.last();
    edtsubgrupo_final->definir(q.field(0).asString(), q.field(1).asString());
}

QString Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::montarTitulo()
{
    return QStringLiteral("Mapa do Estoque dos Produtos (Grade) por Grupo / SubGrupo...");
}

void Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::validarFiltros()
{
    // Only the fields used in the current mode are required. The initial group is hidden in
    // subgroup mode and must not block the report there.
    QList<CampoCodigoRelatorio*> campos;
    if (porSubgrupo())
        campos = {grupo.final, edtsubgrupo_inicial, edtsubgrupo_final};
    else
        campos = {grupo.inicial, grupo.final};
    // The label's current text goes into the check, so the field is named as modoFiltro captioned
    // it: "Grupo" or "Grupo Final".
    for (CampoCodigoRelatorio* c : campos)
        if (VerificarCampoInformado(c->edit->text(), c->rotulo->text())) {
            c->edit->setFocus();
            throw ui::SilentAbort();
        }
}

// Writes the WHERE clause for both the product query and the balance query, so that the two select
// the same products. Each caller must give PRODUTO the alias PR and must not have opened a WHERE
// of its own.
void Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::condicoesProduto(SqlRelatorio& sql)
{
    sql << QStringLiteral("WHERE PR.EMPRESA = :EMPRESA AND PR.CLASSIFICACAO_PRODUTO = 'Acabado'");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (porSubgrupo()) {
        sql << QStringLiteral("AND PR.GRUPO = :GRUPO AND PR.SUBGRUPO BETWEEN :SUBGRUPO_INICIAL AND :SUBGRUPO_FINAL");
        sql.parametro(QStringLiteral("GRUPO"), grupo.final->valor());
        sql.parametro(QStringLiteral("SUBGRUPO_INICIAL"), edtsubgrupo_inicial->valor());
        sql.parametro(QStringLiteral("SUBGRUPO_FINAL"), edtsubgrupo_final->valor());
    } else {
        sql << QStringLiteral("AND PR.GRUPO BETWEEN :GRUPO_INICIAL AND :GRUPO_FINAL");
        sql.parametro(QStringLiteral("GRUPO_INICIAL"), grupo.inicial->valor());
        sql.parametro(QStringLiteral("GRUPO_FINAL"), grupo.final->valor());
    }
    // The balance boxes: each ticked one lets its kind of overall balance in.
    QStringList saldo;
    // These tests look at the product's overall balance, not at single sizes, so a product let in
    // as positive may still show a negative size. A null balance counts as zero.
    if (cbzerado->isChecked())
        saldo << QStringLiteral("(PR.SALDO = 0) OR (PR.SALDO IS NULL)");
    if (cbpositivo->isChecked())
        saldo << QStringLiteral("(PR.SALDO > 0)");
    if (cbnegativo->isChecked())
        saldo << QStringLiteral("(PR.SALDO < 0)");
    // The outer parentheses are needed because AND binds tighter than OR. With zero and negative
    // ticked the text is AND ((PR.SALDO = 0) OR (PR.SALDO IS NULL) OR (PR.SALDO < 0)). With no box
    // ticked nothing is added and every balance passes.
    if (!saldo.isEmpty())
        sql << QStringLiteral("AND (") + saldo.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    if (!cbinativos->isChecked())
        sql << QStringLiteral("AND PR.INATIVO <> '2'");
}

void Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::montarConsulta(SqlRelatorio& sql)
{
    // The first pass gives ", GP.TAMANHO_01 GP_TAMANHO_01" and so on, with the aliases that
    // carregarDados reads; the second repeats the columns without aliases for the GROUP BY.
    QString tamanhos;
    for (int i = 1; i <= tamanhosGrade; ++i)
        tamanhos += QStringLiteral(", GP.TAMANHO_%1 GP_TAMANHO_%1").arg(nn(i));
    QString tamanhosAgrupados;
    for (int i = 1; i <= tamanhosGrade; ++i)
        tamanhosAgrupados += QStringLiteral(", GP.TAMANHO_%1").arg(nn(i));
    // The left joins keep products that have no grid, bar code or colour; their columns come back
    // null. A product with several colours gives a row for each.
    sql << QStringLiteral("SELECT PR.GRUPO PR_GRUPO, G.DESCRICAO G_DESCRICAO_GRUPO, PR.SUBGRUPO PR_SUBGRUPO, "
                          "S.DESCRICAO S_DESCRICAO_SUBGRUPO, PR.CADASTRO PR_CADASTRO, PR.DESCRICAO PR_DESCRICAO, "
                          "PR.UNIDADE PR_UNIDADE, PR.REFERENCIA PR_REFERENCIA")
               + tamanhos
               + QStringLiteral(", PC.COR PC_COR, C.DESCRICAO DESCRICAO_COR, PR.PRECO_VENDA PR_PRECO_VENDA")
        << QStringLiteral("FROM PRODUTO PR")
        << QStringLiteral("LEFT JOIN GRUPO_PRODUTO G ON G.EMPRESA = PR.EMPRESA AND G.CADASTRO = PR.GRUPO")
        << QStringLiteral("LEFT JOIN SUBGRUPO_PRODUTO S ON S.EMPRESA = PR.EMPRESA AND S.GRUPO = PR.GRUPO "
                          "AND S.CADASTRO = PR.SUBGRUPO")
        << QStringLiteral("LEFT JOIN GRADE_PRODUTO GP ON GP.EMPRESA = PR.EMPRESA AND GP.CADASTRO = PR.GRADE_PRODUTO")
        << QStringLiteral("LEFT JOIN PRODUTO_CODIGO_BARRA PC ON PC.EMPRESA = PR.EMPRESA AND PC.PRODUTO = PR.CADASTRO")
        << QStringLiteral("LEFT JOIN CORES C ON C.EMPRESA = PC.EMPRESA AND C.CADASTRO = PC.COR");
    condicoesProduto(sql);
    // No aggregate is selected: the grouping folds the repeated bar code rows of a product and
    // colour, one for each size, into one row.
    sql << QStringLiteral("GROUP BY PR.GRUPO, G.DESCRICAO, PR.SUBGRUPO, S.DESCRICAO, PR.CADASTRO, PR.DESCRICAO, "
                          "PR.UNIDADE, PR.REFERENCIA")
               + tamanhosAgrupados + QStringLiteral(", PC.COR, C.DESCRICAO, PR.PRECO_VENDA");
}

// Sums the bar code balances by product, colour and size label. The inner join leaves out products
// without bar codes, whose size balances then stay null in the report.
SqlRelatorio Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::ConsultaSaldos()
{
    SqlRelatorio saldos;
    saldos << QStringLiteral("SELECT PC.PRODUTO, PC.COR, PC.TAMANHO, SUM(PC.SALDO)")
           << QStringLiteral("FROM PRODUTO PR")
           << QStringLiteral("JOIN PRODUTO_CODIGO_BARRA PC ON PC.EMPRESA = PR.EMPRESA AND PC.PRODUTO = PR.CADASTRO");
    condicoesProduto(saldos);
    saldos << QStringLiteral("GROUP BY PC.PRODUTO, PC.COR, PC.TAMANHO");
    return saldos;
}

bool Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::carregarDados()
{
    if (query1->isEmpty())
        return false;
    EscopoProgresso progresso(QStringLiteral("Filtrando dados...."));

    db::Query q(*trgeral);
    ConsultaSaldos().aplicar(q);
    q.open();
    // Balances are gathered by product and colour, so each product row finds its own with one
    // lookup instead of a query per row.
    QHash<QPair<int, int>, QList<QPair<QString, double>>> porProdutoCor;
    for (q.first(); !q.eof(); q.next()) {
        // A null colour is filed under -1. The lookup further down uses the same substitute, and
        // the two must stay equal or products without colour lose their balances.
        const int cor = q.field(1).isNull() ? -1 : q.field(1).asInt();
        porProdutoCor[qMakePair(q.field(0).asInt(), cor)].append({q.field(2).asString(), q.field(3).asDouble()});
    }

    // The table object is used again on every run, so the old fields are dropped before they are
    // declared anew.
    tbtemp->close();
    tbtemp->clearFields();
    // Rows go in in arrival order and are sorted once at the end: an index
    // left active from the last run would sort the whole table at every row.
    tbtemp->setIndexName(QString());
    using db::FieldType;
    // appendRecord receives bare values, so this order must match the way linha is put together
    // below: 3 fields, 15 sizes, 15 balances and 7 more, 40 in all.
    tbtemp->addField(QStringLiteral("REFERENCIA"), FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("COR"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO"), FieldType::VarChar, 120);
    for (int i = 1; i <= tamanhosGrade; ++i)
        tbtemp->addField(QStringLiteral("TAMANHO_") + nn(i), FieldType::VarChar, 5);
    for (int i = 1; i <= tamanhosGrade; ++i)
        tbtemp->addField(QStringLiteral("SALDO_") + nn(i), FieldType::Double);
    tbtemp->addField(QStringLiteral("GRUPO"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_GRUPO"), FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("SUBGRUPO"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_SUBGRUPO"), FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("PRODUTO"), FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_COR"), FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("PRECO"), FieldType::Double);
    tbtemp->open();

    progresso.contar(query1->recordCount(), QStringLiteral("Filtrando dados..."));
    for (query1->first(); !query1->eof(); query1->next()) {
        QStringList tamanhos;
        for (int i = 1; i <= tamanhosGrade; ++i) {
            const db::Field f = query1->field(QStringLiteral("GP_TAMANHO_") + nn(i));
            tamanhos << f.asString();
        }
        const db::Field cor = query1->field(QStringLiteral("PC_COR"));
        const int produto = query1->field(QStringLiteral("PR_CADASTRO")).asInt();
        QVariantList linha{query1->field(QStringLiteral("PR_REFERENCIA")).value(), cor.value(),
                           query1->field(QStringLiteral("PR_DESCRICAO")).value()};
        // Unused grid positions go in as null values and not as empty strings.
        for (const QString& t : tamanhos)
            linha << (t.isNull() ? QVariant() : QVariant(t));
        // The list returned is joined on element by element, so it adds fifteen values to the
        // record and not one nested list.
        linha << SaldosPorPosicaoGrade(tamanhos, porProdutoCor.value(qMakePair(produto, cor.isNull() ? -1 : cor.asInt())));
        linha << query1->field(QStringLiteral("PR_GRUPO")).value()
              << query1->field(QStringLiteral("G_DESCRICAO_GRUPO")).value()
              << query1->field(QStringLiteral("PR_SUBGRUPO")).value()
              << query1->field(QStringLiteral("S_DESCRICAO_SUBGRUPO")).value() << produto
              << query1->field(QStringLiteral("DESCRICAO_COR")).value()
              << query1->field(QStringLiteral("PR_PRECO_VENDA")).value();
        tbtemp->appendRecord(linha);
        progresso.avancar();
    }
    progresso.concluir();
    // The layout's groups break on the codes, so rows of one group must be adjacent. Sorting by
    // description therefore puts the code right after it: two groups of the same name would
    // otherwise have their rows mixed and break repeatedly.
    const QString ordem =
        cbordenar->isChecked()
            ? QStringLiteral("DESCRICAO_GRUPO;GRUPO;DESCRICAO_SUBGRUPO;SUBGRUPO;DESCRICAO;PRODUTO;DESCRICAO_COR;COR")
            : QStringLiteral("GRUPO;DESCRICAO_GRUPO;SUBGRUPO;DESCRICAO_SUBGRUPO;PRODUTO;DESCRICAO;DESCRICAO_COR;COR");
    // Indexes stay with the table: one per order, named by its fields.
    if (!ordens_.contains(ordem)) {
        // ordens_ records the indexes already created, so a later run with the same order selects
        // the index instead of adding it again.
        tbtemp->addIndex(ordem, ordem);
        ordens_ << ordem;
    }
    tbtemp->setIndexName(ordem);
    return tbtemp->recordCount() > 0;
}

namespace {

// Adds the fifteen balances of a colour row. They were rounded when stored, so the total agrees
// with the figures printed on the line.
double totalLinha(const report::Context& c)
{
    double t = 0;
    for (int i = 1; i <= tamanhosGrade; ++i)
        t += c.number(QStringLiteral("SALDO_") + nn(i));
    return t;
}

// The price belongs to the product and is the same for all its colours: at 12.50, a row with 3 and
// 2 pieces is worth 62.50.
double valorLinha(const report::Context& c)
{
    return c.number(QStringLiteral("PRECO")) * totalLinha(c);
}

} // namespace

void Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo::montarLayout(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    MontarCabecalhoPadrao(l);
    const bool t = lr.texto;
    const double linha = t ? 1 : px(13);
    if (!t)
        l.font = report::defaultFont(7);
    // Columns: left text, fifteen sizes, the total at the right.
    // Inside the printable width: 15 sizes of 33 and the total of 70 after 150.
    const double xTam = t ? 22 : px(150), largTam = t ? 6 : px(33);
    // In graphics the total starts at 150 + 15 * 33 = 645 and ends at 715; in text it starts at
    // column 112 and ends at 126.
    const double xTotal = xTam + tamanhosGrade * largTam, largTotal = t ? 14 : px(70);
    // Narrower than the start of the sizes, leaving a gap of 5 in graphics and of one column in
    // text.
    const double largEsq = t ? 21 : px(145);
    const auto r = [&](double x, double w) { return QRectF(x, 0, w, linha); };
    // Bold applies to the graphic layout alone; text elements are returned unchanged.
    const auto negrito = [t](report::Element& e) -> report::Element& { return t ? e : e.setBold(); };
    const auto regra = [&](report::Band& b, double y) { MontarRegraRelatorio(l, b, y, t); };

    // Two title lines, with the rule under them at 2 * linha.
    l.columnHeader.height = 2 * linha + (t ? 1 : px(3));
    negrito(l.columnHeader.addLabel(r(0, largEsq / 2), QStringLiteral("Referência")));
    negrito(l.columnHeader.addLabel(r(largEsq / 2, largEsq / 2), QStringLiteral("Preço"), Qt::AlignRight));
    negrito(l.columnHeader.addLabel(r(xTam, largTam * 3), QStringLiteral("Grade")));
    negrito(l.columnHeader.addLabel({0, linha, largEsq, linha}, QStringLiteral("Cor")));
    negrito(l.columnHeader.addLabel({xTam, linha, largTam * 3, linha}, QStringLiteral("Saldo")));
    negrito(l.columnHeader.addLabel({xTotal, linha, largTotal, linha}, QStringLiteral("Estoque"), Qt::AlignRight));
    regra(l.columnHeader, 2 * linha);

    auto& g = l.addGroup(QStringLiteral("grupo"), QStringList{QStringLiteral("GRUPO")});
    g.header.height = linha;
    negrito(g.header.addComputed(r(0, l.width()), [](const report::Context& c) {
        return c.text(QStringLiteral("GRUPO")) + QStringLiteral(" - ") + c.text(QStringLiteral("DESCRICAO_GRUPO"));
    }));
    // The group code is part of the key because subgroup codes are numbered within a group: going
    // from subgroup 1 of group 5 to subgroup 1 of group 6 must still close the subtotal. The
    // product key follows the same pattern.
    auto& s = l.addGroup(QStringLiteral("subgrupo"), QStringList{QStringLiteral("GRUPO"), QStringLiteral("SUBGRUPO")});
    auto& p = l.addGroup(QStringLiteral("produto"),
                         QStringList{QStringLiteral("GRUPO"), QStringLiteral("SUBGRUPO"), QStringLiteral("PRODUTO")});
    p.header.height = linha;
    negrito(p.header.addField(r(0, largEsq / 2), QStringLiteral("REFERENCIA")));
    negrito(p.header.addField(r(largEsq / 2, largEsq / 2), QStringLiteral("PRECO"), QStringLiteral(",0.00"),
                              Qt::AlignRight));
    // The size labels print once per product, at the same x and width as the balances of the
    // detail lines, so each colour's figures fall under their size.
    for (int i = 1; i <= tamanhosGrade; ++i)
        p.header.addField(r(xTam + (i - 1) * largTam, largTam), QStringLiteral("TAMANHO_") + nn(i), QString(),
                          Qt::AlignRight);

    l.detail.height = linha;
    l.detail.addField(r(0, largEsq), QStringLiteral("DESCRICAO_COR"));
    for (int i = 1; i <= tamanhosGrade; ++i)
        l.detail.addField(r(xTam + (i - 1) * largTam, largTam), QStringLiteral("SALDO_") + nn(i), QStringLiteral("0"),
                          Qt::AlignRight);
    negrito(l.detail.addComputed(r(xTotal, largTotal), totalLinha, QStringLiteral(",0.000"), Qt::AlignRight));

    // A footer: the value at sale price at the left, the name, "==>" and the quantity.
    const auto rodape = [&](report::Band& b, const QString& campoNome) {
        // One builder serves the product, subgroup and group footers, which differ only in the
        // name they show. For a price of 10.00 and two colours with 5 and 3 pieces, the product
        // footer shows 80.00 and 8.
        b.height = linha + (t ? 0 : px(2));
        b.addTotal(r(0, largEsq), report::TotalKind::Sum, valorLinha, QStringLiteral(",0.00"), Qt::AlignRight);
        // A blank between the name and "==>" on the text printer too.
        negrito(b.addField(r(largEsq, xTotal - largEsq - (t ? 5 : px(22))), campoNome, QString(), Qt::AlignRight));
        // In text the name ends before column 107 and the arrow takes 108 to 111, right up to the
        // total at 112.
        b.addLabel(r(xTotal - (t ? 4 : px(20)), t ? 4 : px(20)), QStringLiteral("==>"));
        negrito(b.addTotal(r(xTotal, largTotal), report::TotalKind::Sum, totalLinha, QStringLiteral(",0.000")));
    };
    rodape(p.footer, QStringLiteral("DESCRICAO"));
    rodape(s.footer, QStringLiteral("DESCRICAO_SUBGRUPO"));
    rodape(g.footer, QStringLiteral("DESCRICAO_GRUPO"));
    // The rule takes the top and the figures start below it: on row 1 of 2 in text, at px(3) in
    // graphics.
    l.summary.height = linha + (t ? 1 : px(4));
    regra(l.summary, 0);
    // The same two row functions as in the footers are summed here over the whole table, so the
    // grand totals follow the same rounding and price rule as the subtotals.
    l.summary.addTotal({0, t ? 1 : px(3), largEsq, linha}, report::TotalKind::Sum, valorLinha, QStringLiteral(",0.00"),
                       Qt::AlignRight);
    negrito(l.summary.addLabel({largEsq, t ? 1 : px(3), xTotal - largEsq, linha},
                               QStringLiteral("T.O.T.A.L    G.E.R.A.L. ==>"), Qt::AlignRight));
    negrito(l.summary.addTotal({xTotal, t ? 1 : px(3), largTotal, linha}, report::TotalKind::Sum, totalLinha,
                               QStringLiteral(",0.000")));
    MontarRodapePadrao(l);
}
