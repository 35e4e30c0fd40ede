/*
 * Prints one line per raw material with its opening stock, entries, exits, closing stock and value
 * over a period. A first statement lists the materials with today's balance; carregarDados then
 * works that balance back to the first day using totals grouped by material, so the number of
 * movement statements follows the sources and not the materials. condicoesItem puts the same item
 * filter on the list and on those totals. Lines that pass the balance sign options go to tbtemp,
 * and escolherLayout chooses the layout together with the index that orders the table, as the
 * structure groups depend on that order.
 */
#include "reports/stock_production/urel_mapa_balancete_estoque_materia_prima_resumido.h"

#include "frames/relatorio_filtros.h"
#include "materials/cadastro_materia_prima_relatorio.h"
#include "materials/estrutura_materia_prima_codigo.h"
#include "platform/os/numbers.h"
#include "reports/stock_production/estoque_na_data.h"
#include "services/globais.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <map>

namespace balancete_resumido {

// A movement source: items I with their header, the item's material, the
// date column and the kind; constants of the program.
struct Fonte {
    const char* tabelas;
    const char* colunaData;
    // SQL giving the kind, also repeated in the GROUP BY. Its result is compared with the exact
    // texts Entrada and Saída, accent included.
    const char* tipo;
};

const Fonte fontes[] = {
    {"IT_ENTRADA I JOIN ENTRADA E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO", "E.RECEBIMENTO", "'Entrada'"},
    {"ACERTO_ESTOQUE_MATERIA_PRIMA I", "I.DATA", "I.TIPO"},
    {"IT_REQUISICAO_MATERIAL I JOIN REQUISICAO_MATERIAL E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO",
     "E.EMISSAO", "'Saída'"},
};


// valores holds the first eight columns of tbtemp, in their order. The quantities stay apart
// because they change while the sources are read: inicial begins as today's balance and is the
// opening stock only once the last source has been applied.
struct Linha {
    QVariantList valores;
    double inicial = 0, entradas = 0, saidas = 0;
};

} // namespace balancete_resumido



Tfrmrel_mapa_balancete_estoque_materia_prima_resumido::Tfrmrel_mapa_balancete_estoque_materia_prima_resumido(
    QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_balancete_estoque_materia_prima_resumido"),
                     QStringLiteral("Mapa do Balancete do Estoque da Matéria-Prima (Resumido)..."), pai)
{
    periodo = adicionarPeriodoDosMapas();
    rgfiltro = adicionarOpcoes(QStringLiteral("rgfiltro"), QStringLiteral(" Opção de Filtro "),
                               {QStringLiteral("Estrutura do Material"), QStringLiteral("Código da Matéria-Prima")}, 0);
    estrutura = adicionarFaixaCodigosTexto(
        QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"), cadastros::estruturaMateriaPrima(),
        MascaraEstruturaMateriaPrima, TamanhoChaveEstruturaMateriaPrima,
        {QStringLiteral("Estrutura Inicial"), QStringLiteral("Estrutura Final")},
        {QStringLiteral("Descrição da Estrutura do Material Inicial"),
         QStringLiteral("Descrição da Estrutura do Material Final")},
        QStringLiteral("0"), QStringLiteral("999999999"));
    materia_prima = adicionarFaixaCodigos(
        QStringLiteral("materia_prima"), QStringLiteral("descricao_materia_prima"), CadastroMateriaPrimaRelatorio(),
        {QStringLiteral("Código Inicial"), QStringLiteral("Código Final")},
        {QStringLiteral("Descrição da Matéria-Prima Inicial"), QStringLiteral("Descrição da Matéria-Prima Final")});
    cblistar_inativos = adicionarCaixa(QStringLiteral("cblistar_inativos"), QStringLiteral("Listar os Inativos"), false);
    cbordenar_descricao = adicionarCaixa(QStringLiteral("cbordenar_descricao"), QStringLiteral("Ordenar pela Descrição"), true);
    cbpositivo = adicionarCaixa(QStringLiteral("cbpositivo"), QStringLiteral("Listar Estoque Positivo"), true);
    cbzerado = adicionarCaixa(QStringLiteral("cbzerado"), QStringLiteral("Listar Estoque Zerado"), false);
    cbnegativo = adicionarCaixa(QStringLiteral("cbnegativo"), QStringLiteral("Listar Estoque Negativo"), false);
    // A switch changes both buttons, so this runs twice; mostrarFaixa works from the current
    // choice and the repeat changes nothing.
    for (QRadioButton* r : rgfiltro.opcoes)
        connect(r, &QRadioButton::toggled, this, [this] { mostrarFaixa(); });
    // The first and the last raw material of the company.
    adicionarPadrao([this] {
        trgeral->ensureActive();
        db::Query q(*trgeral, QStringLiteral("SELECT MIN(CADASTRO), MAX(CADASTRO) FROM PRODUTO "
                                             "WHERE EMPRESA = :EMPRESA AND TIPO_MATERIA_PRIMA = '2'"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.open();
        // MIN and MAX return one row even when no material matches, with nulls in it, so the test
        // is on the value and not on an empty result. In that case the range fields are left as
        // they are.
        if (!q.field(0).isNull()) {
            materia_prima.inicial->buscar(q.field(0).asInt());
            materia_prima.final->buscar(q.field(1).asInt());
        }
        mostrarFaixa();
    });
    definirAposSaida(AposSaida::FecharTela);
    imprimirDeTbtemp(true);
    // The structure layout groups on the structure's description whatever
    // the order asked for; the text layout keeps that order.
    tbtemp->addIndex(QStringLiteral("IDXESTRUTURA"), QStringLiteral("DESCRICAO_ESTRUTURA;DESCRICAO_MATERIA_PRIMA"));
    montarLayout(adicionarLayout(QStringLiteral("qr_windows")), false);
    montarLayout(adicionarLayout(QStringLiteral("qr_windows_agrupado")), true);
    montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true), false);
    concluirMontagem();
    mostrarFaixa();
}

// Shows just the range that the chosen option uses. The hidden one keeps its contents, but
// condicoesItem does not read it. Any index other than 1 counts as the structure option, here and
// in the other methods.
void Tfrmrel_mapa_balancete_estoque_materia_prima_resumido::mostrarFaixa()
{
    const bool porEstrutura = rgfiltro.indice() != 1;
    for (QWidget* w : ControlesCodigo(estrutura.inicial) + ControlesCodigo(estrutura.final))
        w->setVisible(porEstrutura);
    for (QWidget* w : ControlesCodigo(materia_prima.inicial) + ControlesCodigo(materia_prima.final))
        w->setVisible(!porEstrutura);
}

QString Tfrmrel_mapa_balancete_estoque_materia_prima_resumido::montarTitulo()
{
    return QStringLiteral("Mapa do Balancete do Estoque da Matéria-Prima de ") + periodo.inicial->texto()
           + QStringLiteral(" à ") + periodo.final->texto();
}

// ImpressaoDos equal to 2 selects the text layout whatever the filter is; otherwise the structure
// option selects the grouped one. The index is set in the same step because a group ends when the
// description changes: unless the rows of a structure are next to each other, it would be split
// into several groups, each with its own total.
LayoutRelatorio* Tfrmrel_mapa_balancete_estoque_materia_prima_resumido::escolherLayout()
{
    const bool agrupado = ImpressaoDos != 2 && rgfiltro.indice() != 1;
    tbtemp->setIndexName(agrupado ? QStringLiteral("IDXESTRUTURA") : QString());
    if (ImpressaoDos == 2)
        return layoutRelatorio(QStringLiteral("qr_dos"));
    return layoutRelatorio(agrupado ? QStringLiteral("qr_windows_agrupado") : QStringLiteral("qr_windows"));
}

// Each piece starts with AND and refers to PRODUTO as M, so the caller must already have written
// its WHERE and used that alias. It serves the material list and each movement source; a condition
// added in only one of them would make the lines and their totals cover different materials. The
// parameter names must also stay distinct from the callers' EMPRESA, INICIO and APOS_FIM.
void Tfrmrel_mapa_balancete_estoque_materia_prima_resumido::condicoesItem(SqlRelatorio& sql)
{
    sql << QStringLiteral("AND M.CONTROLA_ESTOQUE = '2'");
    if (!cblistar_inativos->isChecked())
        sql << QStringLiteral("AND M.INATIVO = '1'");
    trgeral->ensureActive();
    if (rgfiltro.indice() == 1) {
        // The range applies only when it holds a raw material of the company.
        db::Query q(*trgeral, QStringLiteral("SELECT FIRST 1 CADASTRO FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                             "AND TIPO_MATERIA_PRIMA = '2' AND CADASTRO BETWEEN :INICIAL AND :FINAL"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("INICIAL"), materia_prima.inicial->valor());
        q.setInt(QStringLiteral("FINAL"), materia_prima.final->valor());
        q.open();
        // If the raw materials go from 1 to 300, a range of 500 to 600 finds no row, and the
        // report covers every material that meets the other conditions.
        if (!q.isEmpty()) {
            sql << QStringLiteral("AND M.CADASTRO BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL");
            sql.parametro(QStringLiteral("CADASTRO_INICIAL"), materia_prima.inicial->valor());
            sql.parametro(QStringLiteral("CADASTRO_FINAL"), materia_prima.final->valor());
        }
    } else if (!estrutura.inicial->texto().trimmed().isEmpty()
               && BuscarCadastroTexto(*trgeral, estrutura.inicial->cadastro, estrutura.inicial->texto())) {
        // Only the initial code decides whether the range applies: when it is blank or not on
        // file, no structure condition is added. The final code is not looked up; it goes through
        // LimiteEstruturaMateriaPrima to become the upper bound.
        sql << QStringLiteral("AND M.ESTRUTURA BETWEEN :ESTRUTURA_INICIAL AND :ESTRUTURA_FINAL");
        sql.parametro(QStringLiteral("ESTRUTURA_INICIAL"), estrutura.inicial->texto());
        sql.parametro(QStringLiteral("ESTRUTURA_FINAL"), LimiteEstruturaMateriaPrima(estrutura.final->texto()));
    }
}

void Tfrmrel_mapa_balancete_estoque_materia_prima_resumido::montarConsulta(SqlRelatorio& sql)
{
    // carregarDados reads these columns by position, so the two have to change together. The LEFT
    // JOIN keeps a material whose structure has no record; an inner join would drop it, and its
    // stock from the totals.
    sql << QStringLiteral("SELECT M.CADASTRO, M.DESCRICAO, M.UNIDADE_COMPRA, M.SALDO, M.ESTRUTURA, E.DESCRICAO, "
                          "M.COMPRA_ULTIMO_CUSTO, M.PRECO_CUSTO, M.COMPRA_CUSTO_MEDIO")
        << QStringLiteral("FROM PRODUTO M")
        << QStringLiteral("LEFT JOIN ESTRUTURA_MATERIA_PRIMA E ON E.EMPRESA = M.EMPRESA AND E.CADASTRO = M.ESTRUTURA")
        << QStringLiteral("WHERE M.EMPRESA = :EMPRESA");
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
    condicoesItem(sql);
    sql << QStringLiteral("ORDER BY M.DESCRICAO");
}

bool Tfrmrel_mapa_balancete_estoque_materia_prima_resumido::carregarDados()
{
    EscopoProgresso progresso(QStringLiteral("Filtrando os Dados. Aguarde..."));
    std::vector<balancete_resumido::Linha> linhas;
    // Material code to position in linhas. Positions stay good while the vector grows, whereas
    // pointers to its elements would be lost when it reallocates.
    std::map<int, std::size_t> posicao;
    for (query1->first(); !query1->eof(); query1->next()) {
        db::Query& q = *query1;
        balancete_resumido::Linha l;
        // Field 3, the balance, is skipped here because it goes to inicial. That leaves the last
        // cost, the cost price and the average cost at positions 5, 6 and 7, where the unit cost
        // below looks for them.
        l.valores = {q.field(0).asInt(), q.field(1).asString(), q.field(2).asString(), q.field(4).asString(), q.field(5).asString(),
                     os::roundHalfAway(q.field(6).asDouble(), 3), os::roundHalfAway(q.field(7).asDouble(), 3),
                     os::roundHalfAway(q.field(8).asDouble(), 3)};
        l.inicial = os::roundHalfAway(q.field(3).asDouble(), 3);
        // Done before the push, when the size is still the position the new line is about to take.
        posicao.emplace(q.field(0).asInt(), linhas.size());
        linhas.push_back(std::move(l));
    }
    // One statement per source: what is dated from the initial day on is
    // undone from today's balance, and what falls within the period is its movement.
    const QDate inicio = periodo.inicial->dataValida();
    const QDate fim = periodo.final->dataValida();
    for (const balancete_resumido::Fonte& f : balancete_resumido::fontes) {
        SqlRelatorio sql;
        const QString data = QString::fromLatin1(f.colunaData);
        // Read as UTF-8 because of the accent in Saída: taken as Latin-1 it would become two
        // characters, and the comparison with the kind would fail. The table and column names are
        // plain ASCII.
        const QString tipo = QString::fromUtf8(f.tipo);
        // Two sums in one pass: APOS_INICIO covers everything from the first day on, and PERIODO
        // only the part before APOS_FIM. PERIODO needs no lower limit of its own, since the WHERE
        // has already cut off what is older.
        sql << QStringLiteral("SELECT I.MATERIA_PRIMA, %1 TIPO, SUM(COALESCE(I.QUANTIDADE, 0)) APOS_INICIO, "
                              "SUM(CASE WHEN %2 < :APOS_FIM THEN COALESCE(I.QUANTIDADE, 0) ELSE 0 END) PERIODO")
                   .arg(tipo, data)
            << QStringLiteral("FROM ") + QString::fromLatin1(f.tabelas)
            << QStringLiteral("JOIN PRODUTO M ON M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA")
            << QStringLiteral("WHERE I.EMPRESA = :EMPRESA AND %1 >= :INICIO").arg(data);
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
        sql.parametro(QStringLiteral("INICIO"), QDateTime(inicio, QTime(0, 0)));
        // The comparison with this bound is strict, so movements recorded during the last day
        // still belong to the period.
        sql.parametro(QStringLiteral("APOS_FIM"), InicioAposDia(fim));
        condicoesItem(sql);
        sql << QStringLiteral("GROUP BY I.MATERIA_PRIMA, ") + tipo;
        db::Query q(*trgeral);
        sql.aplicar(q);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const auto achado = posicao.find(q.field(0).asInt());
            // A material that is not in the list has no line to add to.
            if (achado == posicao.end())
                continue;
            balancete_resumido::Linha& l = linhas[achado->second];
            // Trimmed so that padding blanks do not defeat the exact comparisons. Adjustments can
            // return two rows for one material, one per kind, and each is applied in turn.
            const QString kind = q.field(1).asString().trimmed();
            const double depois = q.field(2).asDouble();
            const double noPeriodo = q.field(3).asDouble();
            // Undoes the whole sum since the first day, not just the period's part. With 100
            // today, entries of 30 since then (20 in the period) and exits of 15 (10 in the
            // period), the opening stock is 100 - 30 + 15 = 85. The closing stock is then 85 + 20
            // - 10 = 95, which is today's 100 without the later 10 in and 5 out.
            l.inicial = SaldoDesfazendoMovimento(l.inicial, kind, depois, l.inicial);
            // Only the period's part reaches the printed columns, and it is accumulated because
            // purchases and adjustments may both bring entries for the same material. Any other
            // kind adds to neither column.
            if (kind == QStringLiteral("Entrada"))
                l.entradas = os::roundHalfAway(l.entradas + noPeriodo, 3);
            else if (kind == QStringLiteral("Saída"))
                l.saidas = os::roundHalfAway(l.saidas + noPeriodo, 3);
        }
    }

    using db::FieldType;
    // The columns are rebuilt in each run, on a closed table, from an empty field list.
    tbtemp->close();
    tbtemp->clearFields();
    const struct {
        const char* nome;
        FieldType tipo;
        int tamanho;
    } campos[] = {{"MATERIA_PRIMA", FieldType::Integer, 0},  {"DESCRICAO_MATERIA_PRIMA", FieldType::VarChar, 120},
                  {"UNIDADE_COMPRA", FieldType::VarChar, 3}, {"ESTRUTURA", FieldType::VarChar, 15},
                  {"DESCRICAO_ESTRUTURA", FieldType::VarChar, 50}, {"ULTIMO_CUSTO", FieldType::Double, 0},
                  {"PRECO_CUSTO", FieldType::Double, 0},     {"CUSTO_MEDIO", FieldType::Double, 0},
                  {"ESTOQUE_INICIAL", FieldType::Double, 0}, {"QUANTIDADE_ENTRADA", FieldType::Double, 0},
                  {"QUANTIDADE_SAIDA", FieldType::Double, 0}, {"ESTOQUE_FINAL", FieldType::Double, 0},
                  {"VALOR_UNITARIO", FieldType::Double, 0},  {"VALOR_ESTOQUE", FieldType::Double, 0}};
    for (const auto& c : campos)
        tbtemp->addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    tbtemp->open();
    const SinaisSaldo sinais{cbpositivo->isChecked(), cbzerado->isChecked(), cbnegativo->isChecked()};
    LinhasTabelaTrabalho tabela(*tbtemp);
    for (balancete_resumido::Linha& l : linhas) {
        // Rounded before its sign is judged: in binary, 0.1 + 0.2 - 0.3 leaves a tiny positive
        // remainder, which would list an empty stock as a positive one.
        const double final = os::roundHalfAway(l.inicial + l.entradas - l.saidas, 3);
        if (!sinais.listado(final))
            continue;
        // The costs are passed as last, average and cost price, which is not the order they have
        // in valores.
        const double unitario = CustoBalanceteEstoque(l.valores[5].toDouble(), l.valores[7].toDouble(),
                                                      l.valores[6].toDouble());
        QVariantList v = l.valores;
        // These six values follow the eight of valores and complete the fourteen columns of
        // campos, in that order. A closing stock of 95 at a unit cost of 2.5 is worth 237.5; a
        // negative stock gives a negative value.
        v << l.inicial << l.entradas << l.saidas << final << unitario << final * unitario;
        tabela.adicionar(std::move(v));
    }
    // This is the order seen when no index is active, as in the text layout and in the filter by
    // code.
    tabela.ordenar({cbordenar_descricao->isChecked() ? QStringLiteral("DESCRICAO_MATERIA_PRIMA")
                                                     : QStringLiteral("MATERIA_PRIMA")});
    tabela.carregar();
    // With the structure option the index takes precedence over the order just loaded.
    // escolherLayout sets it again, because the text layout needs it cleared.
    tbtemp->setIndexName(rgfiltro.indice() != 1 ? QStringLiteral("IDXESTRUTURA") : QString());
    // False when no material was found or the sign options left none.
    return tbtemp->recordCount() > 0;
}

// Called once per layout from the constructor. Graphic and text versions share one column table,
// so a column is added in one place with both of its positions. The text layout is never built
// with agrupado, which is why the group bands use pixel measures only.
void Tfrmrel_mapa_balancete_estoque_materia_prima_resumido::montarLayout(LayoutRelatorio& lr, bool agrupado)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    // The text printer's twin: positions in characters, the last cost as
    // recorded and no stock value.
    const bool texto = lr.texto;
    if (!texto)
        l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = texto ? 1 : px(12);
    // Gap between a rule and the totals under it. In text the rule takes a row of its own, so the
    // summary moves its totals down by one row instead.
    const double folga = texto ? 0 : px(2);
    const struct {
        const char* titulo;
        const char* campo;
        double x, largura, xTexto, largTexto;  // a negative text position: not printed in text
        Qt::Alignment alinhamento;
        const char* mascara;
        bool soma;
        int data;  // 1 initial date, 2 final date under the caption
    } colunas[] = {{"Código", "MATERIA_PRIMA", 0, 40, 0, 8, Qt::AlignRight, "", false, 0},
                   {"Descrição da Matéria - Prima", "DESCRICAO_MATERIA_PRIMA", 45, 230, 9, 46, Qt::AlignLeft, "", false, 0},
                   {"UN", "UNIDADE_COMPRA", 278, 22, 56, 3, Qt::AlignHCenter, "", false, 0},
                   {"Ultimo Custo", "VALOR_UNITARIO", 302, 62, 60, 14, Qt::AlignRight, ",0.000", false, 0},
                   {"Est. Inicial", "ESTOQUE_INICIAL", 366, 66, 75, 14, Qt::AlignRight, ",0.000", true, 1},
                   {"Entradas", "QUANTIDADE_ENTRADA", 434, 62, 90, 14, Qt::AlignRight, ",0.000", true, 0},
                   {"Saídas", "QUANTIDADE_SAIDA", 498, 62, 105, 14, Qt::AlignRight, ",0.000", true, 0},
                   {"Est. Final", "ESTOQUE_FINAL", 562, 66, 120, 14, Qt::AlignRight, ",0.000", true, 2},
                   {"Valor Estoque", "VALOR_ESTOQUE", 630, 70, -1, 0, Qt::AlignRight, ",0.000", true, 0}};
    // Two rows, for the caption and the date under it, plus the rule: in text that makes rows 0, 1
    // and 2.
    l.columnHeader.height = texto ? 3 : 2 * linha + px(3);
    l.detail.height = linha;
    // Stays null without grouping, and the column loop tests it before adding a group total.
    report::Group* grupo = nullptr;
    if (agrupado) {
        grupo = &l.addGroup(QStringLiteral("DESCRICAO_ESTRUTURA"), QStringList{QStringLiteral("DESCRICAO_ESTRUTURA")});
        grupo->header.height = linha + px(4);
        grupo->header.addLine(px(1));
        // The code is printed beside the description although the group is formed on the
        // description alone.
        grupo->header.addComputed({0, px(3), l.width(), linha}, [](const report::Context& c) {
            return c.text(QStringLiteral("ESTRUTURA")) + QStringLiteral(" - ") + c.text(QStringLiteral("DESCRICAO_ESTRUTURA"));
        }).setBold();
        grupo->footer.height = linha + px(4);
        // Ends at 360, just short of the first summed column at 366; the text summary does the
        // same with 74 and 75.
        grupo->footer.addLabel({0, px(2), px(360), linha}, QStringLiteral("T.O.T.A.L    E.S.T.R.U.T.U.R.A..:"),
                               Qt::AlignRight)
            .setBold();
    }
    if (texto) {
        l.summary.height = 2;
        MontarRegraRelatorio(l, l.summary, 0, true);
        l.summary.addLabel({0, 1, 74, 1}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), Qt::AlignRight);
    } else {
        l.summary.height = linha + px(4);
        l.summary.addLine(0);
        l.summary.addLabel({0, px(2), px(360), linha}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), Qt::AlignRight)
            .setBold();
    }
    for (const auto& c : colunas) {
        // Leaves the stock value out of the text layout, its total included, as nothing below runs
        // for it.
        if (texto && c.xTexto < 0)
            continue;
        const QRectF r = texto ? QRectF(c.xTexto, 0, c.largTexto, 1) : QRectF(px(c.x), 0, px(c.largura), linha);
        // The text layout shows the recorded last cost under the same caption, where the graphic
        // one shows the unit cost used for the stock value.
        const QString campo = texto && QLatin1String(c.campo) == QLatin1String("VALOR_UNITARIO")
                                  ? QStringLiteral("ULTIMO_CUSTO")
                                  : QString::fromLatin1(c.campo);
        l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.alinhamento).setBold();
        if (c.data) {
            CampoDataRelatorio* data = c.data == 1 ? periodo.inicial : periodo.final;
            // The date is read from the field when the page prints. The layout already exists
            // before a period is chosen, so a text fixed here would be out of date.
            l.columnHeader.addComputed(r.translated(0, linha),
                                       [data](const report::Context&) { return data->texto(); }, QString(),
                                       c.alinhamento)
                .setBold();
        }
        l.detail.addField(r, campo, QString::fromLatin1(c.mascara), c.alinhamento);
        // Columns that are not summed, such as the code and the unit cost, end here without a
        // total.
        if (!c.soma)
            continue;
        // Keeps the rectangle of the column, so each total falls exactly under its figures.
        l.summary.addTotal(r.translated(0, texto ? 1 : folga), report::TotalKind::Sum, campo,
                           QString::fromLatin1(c.mascara))
            .setBold();
        if (grupo)
            grupo->footer.addTotal(r.translated(0, folga), report::TotalKind::Sum, campo, QString::fromLatin1(c.mascara))
                .setBold();
    }
    // Closes the header below the date row: row 2 in text, and in the graphic layout 1 pixel under
    // the two rows, within the 3 reserved for it.
    if (texto)
        MontarRegraRelatorio(l, l.columnHeader, 2, true);
    else
        l.columnHeader.addLine(2 * linha + px(1));
    MontarRodapePadrao(l, true);
}
