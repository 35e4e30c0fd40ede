/*
 * Shows a map of discounted trade bills on screen and prints it. The base class owns grid, keys,
 * totals and the order of work: Gerar() has the derived class build its map and then display it,
 * and printing copies that same map into tbtemp instead of querying again. The derived class holds
 * the map in mapa_, which grid, totals, double-click and report all read. A shared routine lays
 * out the report body for this map and for the one by lot. In a derived constructor the totals
 * must be added before concluirMapa(), which places them.
 */
#include "receivables/urel_mapa_duplicata_descontada.h"
#include "receivables/urel_mapa_duplicata_descontada_por_lote.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/uprogresso.h"
#include "services/mensagem_programas.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/report/format.h"
#include "platform/ui/key_filter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The progress window while a map is built; closed however the build ends.
struct ProgressoMapaDesconto {
    // Opens the window on construction and closes it in the destructor, so it also goes away when
    // building the map throws. The pointer is tested first because the window may already be gone.
    ProgressoMapaDesconto() { AbrirBarraProgresso(0, QStringLiteral("Filtrando os Dados. Aguarde..."), true); }
    ~ProgressoMapaDesconto()
    {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
    }
};

} // namespace

// Sets up what the discount maps have in common. The callbacks reach the derived class through
// virtual calls, and that works because they run on user action, after construction is complete.
TMapaDuplicataDescontadaBase::TMapaDuplicataDescontadaBase(const QString& nomeFormulario, const QString& titulo,
                                                           QWidget* pai)
    : TRelatorioBase(nomeFormulario, titulo, pai)
{
    btngerar = new QPushButton(QStringLiteral("&Gerar"), this);
    btngerar->setObjectName(QStringLiteral("btngerar"));
    btngerar->setAutoDefault(false);
    connect(btngerar, &QPushButton::clicked, this, [this] { executarAcao([this] { Gerar(); }); });
    dbgrid = new QTableWidget(0, 0, this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrid->verticalHeader()->hide();
    dbgrid->setMinimumHeight(260);
    connect(dbgrid, &QTableWidget::cellDoubleClicked, this,
            [this] { executarAcao([this] { abrirHistoricoPedido(); }); });
    ui::KeyFilter* k = teclas();
    // The F10 action already bound is removed first, so that the key only generates the map.
    // Moving the focus to the button takes it out of a filter still being typed in before the
    // build starts.
    k->removeActions(Qt::Key_F10);
    k->addAction({Qt::Key_F10, Qt::NoModifier,
                  [this] {
                      btngerar->setFocus();
                      executarAcao([this] { Gerar(); });
                  },
                  false, nullptr});
    // Return and the keypad's Enter are different keys in Qt, so both are bound to the same action
    // as the double-click, and only for the grid.
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        k->addAction({tecla, Qt::NoModifier, [this] { executarAcao([this] { abrirHistoricoPedido(); }); }, false,
                      dbgrid});
    k->addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    k->addAction({Qt::Key_Up, Qt::NoModifier,
                  [this] {
                      const int linha = dbgrid->currentRow();
                      // On the first row, or with no current row (-1), Up leaves the grid and goes
                      // back to the first filter, if there is one.
                      if (linha <= 0) {
                          if (primeiroFiltro())
                              primeiroFiltro()->setFocus();
                      } else {
                          dbgrid->selectRow(linha - 1);
                      }
                  },
                  false, dbgrid});
    k->addAction({Qt::Key_Down, Qt::NoModifier,
                  [this] {
                      const int linha = dbgrid->currentRow();
                      // With no current row, -1 + 1 gives 0, so Down selects the first row. In an
                      // empty grid 0 < 0 fails, and on the last row the test fails too, so nothing
                      // moves.
                      if (linha + 1 < dbgrid->rowCount())
                          dbgrid->selectRow(linha + 1);
                  },
                  false, dbgrid});
    // Returns the screen to its empty state: map, grid and totals together, so that no figures of
    // an earlier map stay visible. totais_ is read when the callback runs, so totals added later
    // by a derived constructor are cleared too.
    adicionarPadrao([this] {
        limparMapa();
        dbgrid->setRowCount(0);
        for (const auto& t : totais_)
            t.second->clear();
    });
    imprimirDeTbtemp(true);
    definirTextoNoDestino(false);
}

// Creates a read-only total that takes no focus and records it with its label in totais_. It is
// not yet in any layout; concluirMapa() places the totals in the order they were added.
QLineEdit* TMapaDuplicataDescontadaBase::adicionarTotalTela(const QString& nome, const QString& rotulo)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    totais_.append({rotulo, e});
    return e;
}

// Finishes the window and so belongs at the end of the derived constructor. colunaNome is the
// index of the column that takes up the spare width. A total added after this call would be
// cleared with the others but never laid out.
void TMapaDuplicataDescontadaBase::concluirMapa(const QStringList& colunas, int colunaNome)
{
    dbgrid->setColumnCount(static_cast<int>(colunas.size()));
    dbgrid->setHorizontalHeaderLabels(colunas);
    dbgrid->horizontalHeader()->setSectionResizeMode(colunaNome, QHeaderView::Stretch);
    // The cast is unchecked: it relies on the base form using a QVBoxLayout as its main layout.
    auto* principal = static_cast<QVBoxLayout*>(layout());
    principal->addWidget(dbgrid, 1);
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    for (const auto& [rotulo, campo] : std::as_const(totais_)) {
        auto* r = new QLabel(rotulo, this);
        r->setBuddy(campo);
        linha->addWidget(r);
        linha->addWidget(campo);
    }
    principal->addLayout(linha);
    concluirMontagem();
    // "&Gerar" goes first in the button row.
    if (auto* botoes = qobject_cast<QHBoxLayout*>(principal->itemAt(principal->count() - 1)->layout()))
        botoes->insertWidget(1, btngerar);
    setTabOrder(btngerar, btnImprimir);
    resize(1200, 640);
}

// Replaces the grid's content with ready-made text; direita lists the column indexes to align
// right. The table takes ownership of each item, and rows keep the order of linhas, on which the
// lookup by row number depends.
void TMapaDuplicataDescontadaBase::preencherGrade(const QList<QStringList>& linhas, const QList<int>& direita)
{
    dbgrid->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i)
        for (int c = 0; c < linhas[i].size(); ++c) {
            auto* item = new QTableWidgetItem(linhas[i][c]);
            if (direita.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dbgrid->setItem(i, c, item);
        }
}

void TMapaDuplicataDescontadaBase::Gerar()
{
    {
        // The inner block closes the progress window before the grid is filled. If gerarMapa()
        // throws, mostrarMapa() is not reached and the grid keeps its previous rows.
        ProgressoMapaDesconto progresso;
        trgeral->ensureActive();
        gerarMapa();
    }
    mostrarMapa();
    // Selecting the first row and focusing the grid lets the arrow keys and Enter work at once.
    if (dbgrid->rowCount() > 0)
        dbgrid->selectRow(0);
    dbgrid->setFocus();
}

void TMapaDuplicataDescontadaBase::abrirHistoricoPedido()
{
    const int linha = dbgrid->currentRow();
    // Covers an empty map, no current row (-1) and a row beyond the map, so pedidoClienteLinha()
    // gets a valid index.
    if (quantidadeLinhas() == 0 || linha < 0 || linha >= quantidadeLinhas()) {
        MensagemAtencao(QStringLiteral("Não Existem Pedidos a serem exibidos. Verifique..."));
        return;
    }
    const auto [pedido, cliente] = pedidoClienteLinha(linha);
    // Order and customer are handed to the history form through these globals, so both must be set
    // before it is opened.
    NumeroDocumento = pedido;
    ClienteAtual = cliente;
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente_pedido_venda"), nullptr, true);
}

void TMapaDuplicataDescontadaBase::montarConsulta(SqlRelatorio& sql)
{
    // The rows were built by "&Gerar"; printing reads them from tbtemp.
    sql << QStringLiteral("SELECT 1 FROM RDB$DATABASE");
}

bool TMapaDuplicataDescontadaBase::carregarDados()
{
    if (quantidadeLinhas() == 0)
        MensagemAtencao(QStringLiteral("Não existem registros a imprimir. Verifique..."), true);
    // The table is rebuilt for each print: closed and stripped of its fields, then defined and
    // filled by carregarTabela(), and finally moved back to the first record, because filling
    // leaves it elsewhere.
    tbtemp->close();
    tbtemp->clearFields();
    carregarTabela();
    tbtemp->first();
    return true;
}

// ---------------------------------------------------------------------------

namespace {

QString ValorMapaDesconto(double v) { return report::formatNumber(v, QStringLiteral(",0.00")); }
// An invalid date gives an empty string, so a row without a date shows a blank cell.
QString DataMapaDesconto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// One printed column. titulo is decoded as UTF-8 because of its accents; campo must match a field
// name defined in tbtemp. x and largura are passed through px(), and a mask also makes the column
// align right.
struct ColunaMapaDesconto {
    const char* titulo;
    const char* campo;
    double x, largura;
    const char* mascara; // nullptr: text
};

// Column header, detail and the totals block of a landscape discount map.
void MontarCorpoMapaDesconto(report::Layout& l, const QList<ColunaMapaDesconto>& colunas,
                             const QList<QPair<QString, std::function<QVariant()>>>& totais, double xTotal)
{
    using report::px;
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(13);
    l.columnHeader.height = px(18);
    l.detail.height = linha;
    for (const ColunaMapaDesconto& c : colunas) {
        // The mask decides twice: with one, header and value align right and the value is
        // formatted; without one, both align left and the value prints as plain text.
        const Qt::Alignment a = c.mascara ? Qt::AlignRight : Qt::AlignLeft;
        l.columnHeader.addLabel({px(c.x), 0, px(c.largura), linha}, QString::fromUtf8(c.titulo), a).setBold();
        l.detail.addField({px(c.x), 0, px(c.largura), linha}, QString::fromLatin1(c.campo),
                          c.mascara ? QString::fromLatin1(c.mascara) : QString(), a);
    }
    l.columnHeader.addLine(px(16));
    // The height grows with the list: four totals need px(6) plus four lines of px(13), six totals
    // need six lines. The first line starts at px(4), just below the rule.
    l.summary.height = px(6) + linha * totais.size();
    l.summary.addLine(px(1));
    double y = px(4);
    for (const auto& [rotulo, valor] : totais) {
        // The label box ends 10 units left of the value: with xTotal at 978 it runs from 768 to
        // 968, and the value from 978 to 1068.
        l.summary.addLabel({px(xTotal - 210), y, px(200), linha}, rotulo, Qt::AlignRight).setBold();
        // A structured binding cannot be captured portably by a lambda, so the function is copied
        // to a plain variable. The report then owns its copy, which is called when the total is
        // printed and not while the layout is built.
        const auto fn = valor;
        l.summary.addComputed({px(xTotal), y, px(90), linha}, [fn](const report::Context&) { return fn(); },
                              QString(), Qt::AlignRight);
        y += linha;
    }
    MontarRodapePadrao(l);
}

} // namespace

// Order matters here: the totals are added before concluirMapa() lays them out. The report layout
// is tied to mapa_ while it is still empty, so later maps have to be assigned into that same
// member. The 3 is the index of the customer name column, which stretches.
Tfrmrel_mapa_duplicata_descontada::Tfrmrel_mapa_duplicata_descontada(QWidget* pai)
    : TMapaDuplicataDescontadaBase(QStringLiteral("frmrel_mapa_duplicata_descontada"),
                                   QStringLiteral("Relatório da Emissão das Duplicatas Descontadas..."), pai)
{
    periodo = adicionarPeriodo();
    periodo.inicial->mensagemInvalida = QStringLiteral("Data Inicial não Informada ou Inválido. Verifique...");
    periodo.final->mensagemInvalida = QStringLiteral("Data Final não Informada ou Inválido. Verifique...");
    edttotal_duplicata = adicionarTotalTela(QStringLiteral("edttotal_duplicata"), QStringLiteral("Total das Duplicatas ==>"));
    edttotal_juros = adicionarTotalTela(QStringLiteral("edttotal_juros"), QStringLiteral("Total dos Juros ==>"));
    edttotal_saldo = adicionarTotalTela(QStringLiteral("edttotal_saldo"), QStringLiteral("Total do Saldo ==>"));
    edtpercentual = adicionarTotalTela(QStringLiteral("edtpercentual"), QStringLiteral(" % "));
    MontarMapaDuplicataDescontada(adicionarLayout(QStringLiteral("qr_windows")).relatorio.layout(), mapa_);
    concluirMapa({QStringLiteral("Número"), QStringLiteral("Parc."), QStringLiteral("Emissão"),
                  QStringLiteral("Nome do Cliente"), QStringLiteral("Nome do Representante"), QStringLiteral("Dias"),
                  QStringLiteral("Valor"), QStringLiteral("Nome da Instituição Financeira"),
                  QStringLiteral("% Juros Mês"), QStringLiteral("Juros"), QStringLiteral("% Desc."),
                  QStringLiteral("Saldo")},
                 3);
}

// Builds the map for the chosen period inside the general transaction that Gerar() has just made
// active. The title is set here, so it names the period the rows were built for even if the date
// fields are edited afterwards.
void Tfrmrel_mapa_duplicata_descontada::gerarMapa()
{
    const QDate inicial = periodo.inicial->dataValida();
    const QDate final = periodo.final->dataValida();
    tituloGerado_ = QStringLiteral("Mapa da Emissão das Duplicatas Descontadas de %1 à %2")
                        .arg(DataMapaDesconto(inicial), DataMapaDesconto(final));
    TituloRelatorio = tituloGerado_;
    mapa_ = GerarMapaDuplicataDescontada(*trgeral, inicial, final);
}

// The grid row is used directly as an index into mapa_.linhas, which holds as long as the grid is
// filled in that order and is not sorted. The caller has checked the range.
QPair<int, int> Tfrmrel_mapa_duplicata_descontada::pedidoClienteLinha(int linha) const
{
    return {mapa_.linhas[linha].numero, mapa_.linhas[linha].cliente};
}

// Turns the map into text rows in the column order given to concluirMapa(); the two lists must be
// changed together.
void Tfrmrel_mapa_duplicata_descontada::mostrarMapa()
{
    QList<QStringList> linhas;
    for (const LinhaMapaDuplicataDescontada& l : mapa_.linhas)
        linhas << QStringList{QString::number(l.numero),
                              QString::number(l.parcela),
                              DataMapaDesconto(l.emissao),
                              l.nomeCliente,
                              l.nomeRepresentante,
                              QString::number(l.dias),
                              ValorMapaDesconto(l.valor),
                              l.nomeInstituicao,
                              ValorMapaDesconto(l.taxaJurosMensal),
                              ValorMapaDesconto(l.valorJuros),
                              ValorMapaDesconto(l.percentualDescontado),
                              ValorMapaDesconto(l.saldo)};
    // Indexes of the numeric columns. Date (2), customer (3), representative (4) and institution
    // (7) stay left-aligned.
    preencherGrade(linhas, {0, 1, 5, 6, 8, 9, 10, 11});
    // An empty map shows blank totals instead of zeros.
    const bool tem = !mapa_.linhas.isEmpty();
    edttotal_duplicata->setText(tem ? ValorMapaDesconto(mapa_.totalDuplicata) : QString());
    edttotal_juros->setText(tem ? ValorMapaDesconto(mapa_.totalJuros) : QString());
    edttotal_saldo->setText(tem ? ValorMapaDesconto(mapa_.totalSaldo) : QString());
    // The share only when both totals are there.
    edtpercentual->setText(mapa_.totalDuplicata != 0 && mapa_.totalJuros != 0 ? ValorMapaDesconto(mapa_.percentual)
                                                                               : QString());
}

// Assigns an empty map into the same object, so the pointer held by the report layout stays valid.
void Tfrmrel_mapa_duplicata_descontada::limparMapa() { mapa_ = MapaDuplicataDescontada(); }

// Defines tbtemp and copies the map into it. appendRecord takes values by position, so its list
// has to follow the order of the addField calls: five integers, the date, three names, then five
// amounts. Moving a field in one place only would put values under the wrong name.
void Tfrmrel_mapa_duplicata_descontada::carregarTabela()
{
    using db::FieldType;
    for (const char* c : {"NUMERO", "PARCELA", "DIAS", "CLIENTE", "REPRESENTANTE"})
        tbtemp->addField(QString::fromLatin1(c), FieldType::Integer);
    tbtemp->addField(QStringLiteral("EMISSAO"), FieldType::Date);
    tbtemp->addField(QStringLiteral("NOME_CLIENTE"), FieldType::VarChar, 70);
    tbtemp->addField(QStringLiteral("NOME_REPRESENTANTE"), FieldType::VarChar, 50);
    tbtemp->addField(QStringLiteral("NOME_INSTITUICAO_FINANCEIRA"), FieldType::VarChar, 70);
    for (const char* c : {"VALOR", "TAXA_JUROS_MENSAL", "VALOR_JUROS", "PERCENTUAL_DESCONTADO", "SALDO"})
        tbtemp->addField(QString::fromLatin1(c), FieldType::Double);
    tbtemp->open();
    for (const LinhaMapaDuplicataDescontada& l : mapa_.linhas)
        tbtemp->appendRecord({l.numero, l.parcela, l.dias, l.cliente, l.representante, l.emissao, l.nomeCliente,
                              l.nomeRepresentante, l.nomeInstituicao, l.valor, l.taxaJurosMensal, l.valorJuros,
                              l.percentualDescontado, l.saldo});
}

// Keeps the address of mapa and not a copy, so the totals printed are those of the latest map; the
// map must outlive the layout.
void MontarMapaDuplicataDescontada(report::Layout& l, const MapaDuplicataDescontada& mapa)
{
    // Start and width must leave room for the next column: "Número" covers 0 to 50 and "Parc."
    // starts at 52. The last column runs from 978 to 1056. The customer code appears only on
    // paper; the grid shows just the name.
    const QList<ColunaMapaDesconto> colunas = {
        {"Número", "NUMERO", 0, 50, "0"},
        {"Parc.", "PARCELA", 52, 30, "0"},
        {"Emissão", "EMISSAO", 88, 65, nullptr},
        {"Cliente", "CLIENTE", 155, 45, "0"},
        {"Razão Social / Nome do Cliente", "NOME_CLIENTE", 205, 190, nullptr},
        {"Nome do Representante", "NOME_REPRESENTANTE", 398, 130, nullptr},
        {"Dias", "DIAS", 530, 35, "0"},
        {"Valor", "VALOR", 567, 78, ",0.00"},
        {"Nome da Instituição Financeira", "NOME_INSTITUICAO_FINANCEIRA", 652, 160, nullptr},
        {"% Juros", "TAXA_JUROS_MENSAL", 814, 45, ",0.00"},
        {"Juros", "VALOR_JUROS", 861, 65, ",0.00"},
        {"% Desc.", "PERCENTUAL_DESCONTADO", 928, 48, ",0.00"},
        {"Saldo", "SALDO", 978, 78, ",0.00"},
    };
    const MapaDuplicataDescontada* m = &mapa;
    MontarCorpoMapaDesconto(
        l, colunas,
        {{QStringLiteral("Total das Duplicatas ==> "), [m] { return ValorMapaDesconto(m->totalDuplicata); }},
         {QStringLiteral("Total dos Juros ==> "), [m] { return ValorMapaDesconto(m->totalJuros); }},
         {QStringLiteral("Total do Saldo ==> "), [m] { return ValorMapaDesconto(m->totalSaldo); }},
         {QString(), [m] { return ValorMapaDesconto(m->percentual) + QStringLiteral(" % "); }}},
        978);
}

// The same body with the columns and totals of the map by lot. Here too only a pointer is kept, so
// the map must live as long as the layout.
void MontarMapaDuplicataDescontadaLote(report::Layout& l, const MapaDuplicataDescontadaLote& mapa)
{
    const QList<ColunaMapaDesconto> colunas = {
        {"Nº Pedido", "PEDIDO", 0, 55, "0"},
        {"Emissão", "EMISSAO", 60, 65, nullptr},
        {"Cliente", "CLIENTE", 128, 45, "0"},
        {"Razão Social / Nome do Cliente", "NOME_CLIENTE", 178, 200, nullptr},
        {"Nome do Representante", "NOME_REPRESENTANTE", 381, 140, nullptr},
        {"Parcelas", "PARCELAS", 524, 48, "0"},
        {"Total", "TOTAL", 575, 80, ",0.00"},
        {"Nome da Instituição Financeira", "NOME_INSTITUICAO_FINANCEIRA", 662, 165, nullptr},
        {"% Juros", "TAXA_JUROS_MENSAL", 830, 45, ",0.00"},
        {"Juros", "VALOR_JUROS", 878, 62, ",0.00"},
        {"% Desc.", "PERCENTUAL_DESCONTADO", 942, 45, ",0.00"},
        {"Saldo", "SALDO", 990, 68, ",0.00"},
    };
    // The line "Valor Descontado" prints totalJuros, whereas "Total Descontado" prints
    // totalDescontado. With the totals starting at 968 and 90 wide, their right edge is 1058, the
    // same as that of "Saldo" (990 + 68), so the right-aligned figures line up.
    const MapaDuplicataDescontadaLote* m = &mapa;
    MontarCorpoMapaDesconto(
        l, colunas,
        {{QStringLiteral("Total dos Pedidos ==> "), [m] { return ValorMapaDesconto(m->totalPedido); }},
         {QStringLiteral("Total Pendente ==> "), [m] { return ValorMapaDesconto(m->totalPendente); }},
         {QStringLiteral("Total Descontado ==> "), [m] { return ValorMapaDesconto(m->totalDescontado); }},
         {QStringLiteral("Valor Descontado ==> "), [m] { return ValorMapaDesconto(m->totalJuros); }},
         {QStringLiteral("Saldo ==> "), [m] { return ValorMapaDesconto(m->totalSaldo); }},
         {QStringLiteral("% Descontado ==> "), [m] { return ValorMapaDesconto(m->percentual); }}},
        968);
}
