/*
 * Edits one year's budget of monthly expenses in a grid over a memory table, with a planned and a
 * realized figure per month. carregar reads a stored year and btnlimparClick proposes a fresh one;
 * both reset the table, totais_, realizado_ and the billing boxes. Choosing an expense runs the
 * change handler of its field, and posting a line runs antesPostar, which moves the totals from
 * the old figures to the new. Typed lines stay in memory until btnGravarClick collects them
 * through linhasGrade and hands them over with the snapshot in lido_. carregando_ silences the
 * change handler while code fills the table.
 */
#include "costing/umov_orcamento_gasto_fixo_mensal.h"
#include "platform/ui/screen.h"

#include "costing/grade_custos.h"
#include "costing/relatorio_orcamento_gastos.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/key_filter.h"
#include "platform/ui/table_model.h"
#include "platform/ui/data_controls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orcamento;

namespace {

const QString campoGasto = QStringLiteral("GASTO_FIXO_MENSAL");
const QString campoDescricao = QStringLiteral("DESCRICAO_GASTO_FIXO_MENSAL");

// Builds the realized column's name from the same month stem on each call, so table, grid and
// posting code agree on it; month runs from 1 to 12.
QString realizado(int mes)
{
    return ColunaMes(mes) + QStringLiteral("_REALIZADO");
}

QString moeda(double v)
{
    return os::formatNumber(v, 2);
}

// A box that can't be edited also refuses the focus, so Tab and Enter pass over it and go to the
// next one that takes input.
QLineEdit* caixaValor(QWidget* pai, const QString& nome, bool editavel)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    e->setReadOnly(!editavel);
    if (!editavel)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The rows "Previsto ==>" and "Realizado ==>" of a tab: January to June on
// the first pair, July to December and the year on the second.
void montarQuadro(QWidget* pagina, QList<QLineEdit*>& previsto, QList<QLineEdit*>& real, const QString& prefixo,
                  bool previstoEditavel)
{
    auto* g = new QGridLayout(pagina);
    // Index 0 to 11 are the months and index 12 is the year's total. The total stays read-only
    // even where the months can be typed, because it is computed from them.
    for (int i = 0; i < 13; ++i) {
        const QString nome = i < 12 ? ColunaMes(i + 1).toLower() : QStringLiteral("total");
        previsto << caixaValor(pagina, QStringLiteral("edt%1_%2_previsto").arg(prefixo, nome), previstoEditavel && i < 12);
        if (previstoEditavel && i < 12)
            ui::takesTypedNumber(previsto.last(), QStringLiteral("Previsto de %1").arg(ObterNomeMesExtenso(i + 1)));
        real << caixaValor(pagina, QStringLiteral("edt%1_%2_realizado").arg(prefixo, nome), false);
    }
    for (int bloco = 0; bloco < 2; ++bloco) {
        // Each block takes three grid rows: heading, planned, realized. For example July (i = 6)
        // falls in block 1, so its heading is in row 3, column 1, and the total (i = 12) ends up
        // in row 3, column 7.
        const int linha = bloco * 3;
        g->addWidget(new QLabel(QStringLiteral("Previsto ==>"), pagina), linha + 1, 0);
        auto* rotuloReal = new QLabel(QStringLiteral("Realizado ==>"), pagina);
        rotuloReal->setStyleSheet(QStringLiteral("color: green"));
        g->addWidget(rotuloReal, linha + 2, 0);
        const int ate = bloco == 0 ? 6 : 13;
        for (int i = bloco * 6; i < ate; ++i) {
            const int coluna = i - bloco * 6 + 1;
            g->addWidget(new QLabel(i < 12 ? ObterNomeMesExtenso(i + 1) : QStringLiteral("Total"), pagina), linha, coluna);
            g->addWidget(previsto[i], linha + 1, coluna);
            g->addWidget(real[i], linha + 2, coluna);
        }
    }
}

} // namespace

Tfrmmov_orcamento_gasto_fixo_mensal::Tfrmmov_orcamento_gasto_fixo_mensal(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_orcamento_gasto_fixo_mensal"), parent)
{
    setWindowTitle(QStringLiteral("Orçamento dos Gastos Fixos Mensais..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();

    // The order in which fields are added is a contract with carregar, which appends records by
    // position: code, description, twelve planned/realized pairs, the two totals, then twelve
    // LAST_ pairs, 52 values in all. A field inserted here needs its value at the same place
    // there.
    tbtemp = std::make_unique<db::MemoryTable>();
    tbtemp->addField(campoGasto, db::FieldType::Integer);
    tbtemp->addField(campoDescricao, db::FieldType::VarChar, 50);
    for (int m = 1; m <= 12; ++m) {
        tbtemp->addField(ColunaPrevisto(m), db::FieldType::Double);
        tbtemp->addField(realizado(m), db::FieldType::Double);
    }
    tbtemp->addField(QStringLiteral("TOTAL_PREVISTO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("TOTAL_REALIZADO"), db::FieldType::Double);
    // What the line last added into the totals.
    for (int m = 1; m <= 12; ++m) {
        tbtemp->addField(QStringLiteral("LAST_") + ColunaPrevisto(m), db::FieldType::Double);
        tbtemp->addField(QStringLiteral("LAST_") + realizado(m), db::FieldType::Double);
    }
    tbtemp->open();
    // Checks a code as soon as it lands in the line, whether typed or set by pesquisarGasto. The
    // handler writes the same field again, so carregando_ is raised first; without it those writes
    // would start the handler anew.
    tbtemp->setOnChange(campoGasto, [this](db::Field f) {
        if (carregando_)
            return;
        carregando_ = true;
        const int codigo = f.asInt();
        db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
        // A code of zero or less isn't looked up and counts as not found. A code that isn't found
        // clears the line without a message; only a wrong type or a duplicate gives one.
        const auto g = codigo > 0 ? LerGastoFixoMensal(tr, EmpresaAtual, codigo) : std::nullopt;
        tr.commit();
        QString recusa;
        if (g && tipoListado() != TipoGasto::Todos && g->tipo != TextoTipoGasto(tipoListado()))
            recusa = QStringLiteral("O Gasto Fixo Mensal %1 - %2 é do Tipo %3. Verifique...").arg(codigo).arg(g->descricao, g->tipo);
        // One line per expense: another line of the grid holding it refuses it.
        if (g && recusa.isEmpty()) {
            // recNo counts from 1 and fieldAt from 0. While a stored line is edited its own row is
            // skipped, or it would be refused as a duplicate of itself. While a line is being
            // inserted no row is skipped, so the one under the cursor is compared too.
            const int atual = tbtemp->recNo() - 1;
            const int coluna = tbtemp->fieldIndex(campoGasto);
            for (int i = 0; i < tbtemp->recordCount(); ++i) {
                if (i == atual && tbtemp->state() != db::DatasetState::Insert)
                    continue;
                const db::Field outro = tbtemp->fieldAt(i, coluna);
                if (!outro.isNull() && outro.asInt() == codigo)
                    recusa = QStringLiteral("O Gasto Fixo Mensal %1 - %2 já está no Orçamento. Verifique...")
                                 .arg(codigo)
                                 .arg(g->descricao);
            }
        }
        if (!g || !recusa.isEmpty()) {
            tbtemp->field(campoGasto).setNull();
            tbtemp->field(campoDescricao).setNull();
        } else {
            aplicarGasto(*g);
        }
        // The guard is lowered before the message opens, so a change made after this point is
        // handled normally.
        carregando_ = false;
        if (!recusa.isEmpty())
            MensagemAtencao(recusa);
    });
    tbtemp->beforePost = [this](db::RecordSet& d) { antesPostar(d); };
    tbtemp->afterPost = [this](db::RecordSet& d) {
        // A line without an expense leaves the grid.
        if (d.field(campoGasto).isNull())
            QTimer::singleShot(0, this, [this] {
                for (tbtemp->first(); !tbtemp->eof(); tbtemp->next())
                    if (tbtemp->field(campoGasto).isNull() && !tbtemp->isEditing()) {
                        tbtemp->remove();
                        break;
                    }
            });
    };
    // Subtracts the LAST_ figures and not the visible ones, since only those have been counted. If
    // 100 was posted and 150 typed but not posted, 100 is what has to leave the totals.
    tbtemp->beforeDelete = [this](db::RecordSet&) {
        const LinhaOrcamento antes = linhaAtual(QStringLiteral("LAST_"));
        totais_.aplicar(&antes, nullptr);
        mostrarTotais();
    };

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Ano"), this));
    edtnumero = new QLineEdit(this);
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setMaximumWidth(90);
    // At most eight digits, so the largest entry, 99999999, still fits an int and ano can't
    // overflow. An empty field passes the validator, and ano then gives 0.
    edtnumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), edtnumero));
    topo->addWidget(edtnumero);
    const auto botao = [this, topo](const char* nome, const char* dica, const char* texto) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(QString::fromUtf8(dica));
        b->setText(QString::fromUtf8(texto));
        // Without focus of its own, a click on the button leaves the cursor in the year field and
        // doesn't end its editing. The year is thus not loaded just before the button's own move.
        b->setFocusPolicy(Qt::NoFocus);
        topo->addWidget(b);
        return b;
    };
    btnAnterior = botao("btnAnterior", "Vai para o registro anterior", "<");
    btnProcurar = botao("btnProcurar", "Abre tela de consulta", "...");
    btnProximo = botao("btnProximo", "Vai para o próximo registro", ">");
    auto* exibir = new QGroupBox(QStringLiteral(" Listar Somente: "), this);
    exibir->setObjectName(QStringLiteral("rgexibir"));
    auto* le = new QHBoxLayout(exibir);
    rbfixos = new QRadioButton(QStringLiteral("Custos Fixos"), exibir);
    rbvariaveis = new QRadioButton(QStringLiteral("Custos Variáveis"), exibir);
    rbtodos = new QRadioButton(QStringLiteral("Todos"), exibir);
    // Checked before the signals are connected, so building the screen starts no load.
    rbfixos->setChecked(true);
    for (QRadioButton* r : {rbfixos, rbvariaveis, rbtodos}) {
        le->addWidget(r);
        // A switch emits toggled twice, once for the button going off and once for the one coming
        // on. Acting only on the latter gives a single reload, which replaces the lines in the
        // grid, unsaved ones included.
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                edtnumeroExit();
        });
    }
    topo->addSpacing(20);
    topo->addWidget(exibir);
    topo->addStretch();
    raiz->addLayout(topo);

    // Column positions are relied on by the cursor code further down: 0 is the code, 1 the
    // description, even columns 2 to 24 are planned months, odd columns 3 to 25 realized months,
    // 26 and 27 the totals. January is thus 2 and 3, December 24 and 25. Adding or moving a column
    // means changing those tests as well.
    QList<ui::ColumnSpec> colunas;
    ui::ColumnSpec codigo = ColunaNumero("GASTO_FIXO_MENSAL", "Código", 60, "0", "0", false);
    codigo.buttonClick = [this](int) { pesquisarGasto(); };
    colunas << codigo << ColunaTexto("DESCRICAO_GASTO_FIXO_MENSAL", "Descrição da Conta do Gasto Mensal", 260);
    QStringList decimais;
    for (int m = 1; m <= 12; ++m) {
        const QByteArray mes = ObterNomeMesExtenso(m).toUtf8();
        const QByteArray p = ColunaPrevisto(m).toLatin1(), r = realizado(m).toLatin1();
        colunas << ColunaNumero(p.constData(), mes.constData(), 90, ",0.00", "0.00", false);
        ui::ColumnSpec real = ColunaNumero(r.constData(), mes.constData(), 90, ",0.00");
        real.foreground = QColor(0, 128, 0);
        colunas << real;
        decimais << ColunaPrevisto(m);
    }
    colunas << ColunaNumero("TOTAL_PREVISTO", "Total", 100, ",0.00");
    ui::ColumnSpec totalReal = ColunaNumero("TOTAL_REALIZADO", "Total", 100, ",0.00");
    totalReal.foreground = QColor(0, 128, 0);
    colunas << totalReal;
    dborcamento = CriarGradeCustos(this, QStringLiteral("dborcamento"), *tbtemp, colunas, true);
    VirgulaDecimalGrade(dborcamento, decimais);
    dborcamento->installEventFilter(this);
    // In the grid Enter goes to the next column.
    AoEnterNoCampo(this, dborcamento, [this] { enterNaGrade(); });
    raiz->addWidget(dborcamento, 1);
    // Spent and total columns are passed over: entering one moves on.
    connect(dborcamento->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex&) {
                // The move is queued because the selection model is still reporting the present
                // change. From column 3, January realized, the cursor goes to 4, February planned;
                // from 25 it goes to 26, which in turn sends it to the next line.
                const int c = atual.column();
                if (c == 1 || (c >= 3 && c <= 25 && c % 2 == 1))
                    QTimer::singleShot(0, this, [this, atual] {
                        dborcamento->setCurrentIndex(atual.sibling(atual.row(), atual.column() + 1));
                    });
                else if (c >= 26)
                    QTimer::singleShot(0, this, [this, atual] {
                        // On the last line a new one is appended first, so that the row the cursor
                        // is sent to exists.
                        if (atual.row() + 1 >= tbtemp->recordCount())
                            tbtemp->append();
                        dborcamento->setCurrentIndex(dborcamento->model()->index(atual.row() + 1, 0));
                    });
            });

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    auto* totaisPagina = new QWidget(pc);
    montarQuadro(totaisPagina, edttotal_previsto, edttotal_realizado, QStringLiteral("total"), false);
    pc->addTab(totaisPagina, QStringLiteral(" Totais dos Gastos Fixos "));
    auto* faturamentoPagina = new QWidget(pc);
    auto* fv = new QVBoxLayout(faturamentoPagina);
    auto* quadro = new QWidget(faturamentoPagina);
    montarQuadro(quadro, edtfaturamento_previsto, edtfaturamento_realizado, QStringLiteral("faturamento"), true);
    fv->addWidget(quadro);
    btnrecalcular_gastos = new QPushButton(QStringLiteral("Recalcular Gastos"), faturamentoPagina);
    btnrecalcular_gastos->setObjectName(QStringLiteral("btnrecalcular_gastos"));
    fv->addWidget(btnrecalcular_gastos, 0, Qt::AlignRight);
    pc->addTab(faturamentoPagina, QStringLiteral("  Faturamentos Mensais  "));
    raiz->addWidget(pc);
    // Only the twelve months are connected, as the thirteenth box is the computed total.
    // somarFaturamentoPrevisto rewrites the boxes with setText, which doesn't emit
    // editingFinished, so it can't call itself. The grid's planned figures don't follow an edit
    // here; that takes btnrecalcular_gastosClick.
    for (int i = 0; i < 12; ++i)
        connect(edtfaturamento_previsto[i], &QLineEdit::editingFinished, this, [this] { somarFaturamentoPrevisto(); });

    const auto botoes = BarraBotoesCustos(this, raiz,
                                          {{"Novo", "btnnovo"},
                                           {"Gravar", "btnGravar"},
                                           {"Excluir", "btnExcluir"},
                                           {"&Imprimir", "btnimprimir"},
                                           {"Limpar", "btnlimpar"},
                                           {"Sair", "btnSair"}});
    // Buttons are picked by position, so these indexes must follow the order of the list above.
    btnnovo = botoes[0];
    btnGravar = botoes[1];
    btnExcluir = botoes[2];
    btnimprimir = botoes[3];
    btnlimpar = botoes[4];
    btnSair = botoes[5];

    connect(edtnumero, &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes on Enter and on any loss of focus, so only a year the user has
        // changed is loaded. The mark is cleared before loading because carregar can open a
        // message, whose taking of the focus would otherwise start a second load.
        if (edtnumero->isModified()) {
            edtnumero->setModified(false);
            edtnumeroExit();
        }
    });
    connect(btnAnterior, &QToolButton::clicked, this, [this] { btnAnteriorClick(); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { btnProximoClick(); });
    connect(btnProcurar, &QToolButton::clicked, this, [this] { btnProcurarClick(); });
    connect(btnrecalcular_gastos, &QPushButton::clicked, this, [this] { btnrecalcular_gastosClick(); });
    connect(btnnovo, &QPushButton::clicked, this, [this] { btnnovoClick(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { btnExcluirClick(); }, btnExcluir, Qt::Key_F6});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { btnAnteriorClick(); }, false, edtnumero});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { btnProximoClick(); }, false, edtnumero});
    keys().addAction({Qt::Key_F9, Qt::NoModifier, [this] { btnProcurarClick(); }, false, edtnumero});
    TeclaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(1340, 700);
}

void Tfrmmov_orcamento_gasto_fixo_mensal::screenShown()
{
    // The billing tab is the second one added, hence index 1. It is hidden, not removed, so its
    // boxes exist and can be read and cleared even when the parameter is off.
    pc->setTabVisible(1, faturamento());
    btnlimparClick();
}

bool Tfrmmov_orcamento_gasto_fixo_mensal::faturamento() const
{
    return ParametroAtivo(parsis::Coluna::ORCAMENTO_FATURAMENTO_MENSAL);
}

TipoGasto Tfrmmov_orcamento_gasto_fixo_mensal::tipoListado() const
{
    // With neither of the other two buttons checked the answer is fixed expenses, which is also
    // the choice the screen opens with.
    if (rbvariaveis->isChecked())
        return TipoGasto::Variaveis;
    return rbtodos->isChecked() ? TipoGasto::Todos : TipoGasto::Fixos;
}

int Tfrmmov_orcamento_gasto_fixo_mensal::ano(bool* ok) const
{
    // Text that isn't a number gives 0 and sets ok to false. Callers that pass no pointer see only
    // the 0.
    return edtnumero->text().trimmed().toInt(ok);
}

Meses Tfrmmov_orcamento_gasto_fixo_mensal::faturamentoPrevisto() const
{
    Meses m{};
    for (int i = 0; i < 12; ++i)
        m[i] = os::roundMoney(ui::typedNumber(edtfaturamento_previsto[i]));
    return m;
}

// Writes the rounded months back before showing their sum, so a figure typed with more than two
// decimals is displayed as it will be counted and saved.
void Tfrmmov_orcamento_gasto_fixo_mensal::somarFaturamentoPrevisto()
{
    const Meses m = faturamentoPrevisto();
    for (int i = 0; i < 12; ++i)
        edtfaturamento_previsto[i]->setText(moeda(m[i]));
    edtfaturamento_previsto[12]->setText(moeda(SomaMeses(m)));
}

void Tfrmmov_orcamento_gasto_fixo_mensal::mostrarTotais()
{
    for (int i = 0; i < 12; ++i) {
        edttotal_previsto[i]->setText(moeda(totais_.previsto[i]));
        edttotal_realizado[i]->setText(moeda(totais_.realizado[i]));
    }
    edttotal_previsto[12]->setText(moeda(totais_.totalPrevisto));
    edttotal_realizado[12]->setText(moeda(totais_.totalRealizado));
}

// The prefix picks which set of figures is read from the current record: an empty one gives the
// figures as they stand now, "LAST_" those already counted in the totals. Month 1 goes to index 0.
LinhaOrcamento Tfrmmov_orcamento_gasto_fixo_mensal::linhaAtual(const QString& prefixo) const
{
    LinhaOrcamento l;
    const db::Field g = tbtemp->field(campoGasto);
    l.gasto = g.asInt();
    l.descricao = tbtemp->field(campoDescricao).asString();
    for (int m = 1; m <= 12; ++m) {
        l.previsto[m - 1] = (tbtemp->field(prefixo + ColunaPrevisto(m))).asDouble();
        l.realizado[m - 1] = (tbtemp->field(prefixo + realizado(m))).asDouble();
    }
    return l;
}

void Tfrmmov_orcamento_gasto_fixo_mensal::aplicarGasto(const GastoFixoMensal& g)
{
    // Runs under carregando_, set by the change handler, because this write hits the field being
    // watched. If the expense isn't planned from billing, the planned figures already in the line
    // are kept when its code changes.
    tbtemp->field(campoGasto).setInt(g.codigo);
    tbtemp->field(campoDescricao).setString(g.descricao);
    // The boxes as they stand, saved or not.
    if (faturamento() && PrevistoPeloFaturamento(g.tipo, g.percentualFaturamento)) {
        const Meses p = PrevistoDoFaturamento(faturamentoPrevisto(), g.percentualFaturamento);
        for (int m = 1; m <= 12; ++m)
            tbtemp->field(ColunaPrevisto(m)).setDouble(p[m - 1]);
    }
}

void Tfrmmov_orcamento_gasto_fixo_mensal::antesPostar(db::RecordSet& d)
{
    // The old figures must be read before the LAST_ columns are overwritten further down, or the
    // difference would be lost. For a line counted with 100 in January and now holding 150, the
    // old 100 goes out, 150 comes in, and January's total rises by 50.
    const LinhaOrcamento antes = linhaAtual(QStringLiteral("LAST_"));
    LinhaOrcamento agora = linhaAtual(QString());
    const bool valida = !d.field(campoGasto).isNull();
    if (valida) {
        for (int m = 1; m <= 12; ++m)
            agora.previsto[m - 1] = os::roundMoney(agora.previsto[m - 1]);
        // Realized figures come from the map read with the year, keyed by expense, and never from
        // the line. Changing the expense of a line therefore swaps its realized months too.
        agora.realizado = realizado_.value(agora.gasto);
    } else {
        // A line without an expense is posted as all zeros, so whatever it had counted before
        // leaves the totals.
        agora = LinhaOrcamento{};
    }
    for (int m = 1; m <= 12; ++m) {
        d.field(ColunaPrevisto(m)).setDouble(agora.previsto[m - 1]);
        d.field(realizado(m)).setDouble(agora.realizado[m - 1]);
        // The visible and the LAST_ columns end up equal after each post; the next post and
        // beforeDelete depend on that.
        d.field(QStringLiteral("LAST_") + ColunaPrevisto(m)).setDouble(agora.previsto[m - 1]);
        d.field(QStringLiteral("LAST_") + realizado(m)).setDouble(agora.realizado[m - 1]);
    }
    d.field(QStringLiteral("TOTAL_PREVISTO")).setDouble(agora.totalPrevisto());
    d.field(QStringLiteral("TOTAL_REALIZADO")).setDouble(agora.totalRealizado());
    totais_.aplicar(&antes, &agora);
    mostrarTotais();
}

void Tfrmmov_orcamento_gasto_fixo_mensal::btnlimparClick()
{
    // Without a snapshot, the next save passes none for comparison, as the proposed year has not
    // been read from storage.
    lido_.reset();
    pc->setCurrentIndex(0);
    carregando_ = true;
    // A pending edit is cancelled before emptying, so a half-typed line isn't posted into totals
    // that are about to be reset.
    if (tbtemp->isEditing())
        tbtemp->cancel();
    tbtemp->emptyTable();
    carregando_ = false;
    totais_ = {};
    realizado_.clear();
    mostrarTotais();
    for (QLineEdit* e : edtfaturamento_previsto + edtfaturamento_realizado)
        e->clear();
    db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
    const int proposto = ProximoNumeroOrcamento(tr, EmpresaAtual);
    // Lines typed for the proposed year show what that year spent as well.
    realizado_ = LerRealizadoGastos(tr, EmpresaAtual, proposto, tipoListado());
    const Meses faturamentoReal = faturamento() ? LerFaturamentoRealizado(tr, EmpresaAtual, proposto) : Meses{};
    tr.commit();
    edtnumero->setText(QString::number(proposto));
    if (faturamento()) {
        for (int i = 0; i < 12; ++i)
            edtfaturamento_realizado[i]->setText(moeda(faturamentoReal[i]));
        edtfaturamento_realizado[12]->setText(moeda(SomaMeses(faturamentoReal)));
    }
    // The proposed year counts as untouched, so leaving the field starts no load. Typing another
    // year over the selected text does.
    edtnumero->setModified(false);
    edtnumero->setFocus();
    edtnumero->selectAll();
}

void Tfrmmov_orcamento_gasto_fixo_mensal::edtnumeroExit()
{
    bool ok = false;
    const int a = ano(&ok);
    // An empty, unreadable or zero year leaves the screen as it is. The type buttons come through
    // here too, so switching type with no valid year reloads nothing.
    if (!ok || a <= 0)
        return;
    carregar(a);
}

void Tfrmmov_orcamento_gasto_fixo_mensal::carregar(int a)
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Dados. Aguarde..."), true);
    Orcamento o;
    Meses faturamentoReal{};
    try {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
        o = CarregarOrcamento(tr, EmpresaAtual, a, tipoListado());
        // Kept together with its year, so that btnGravarClick can tell whether the snapshot
        // belongs to the year being saved.
        lido_ = o;
        anoLido_ = a;
        if (faturamento())
            faturamentoReal = LerFaturamentoRealizado(tr, EmpresaAtual, a);
        tr.commit();
    } catch (...) {
        // The progress bar is closed on failure as well, then the error goes on to the caller. The
        // grid has not been touched by then, since it is refilled only after the commit.
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
        throw;
    }
    carregando_ = true;
    if (tbtemp->isEditing())
        tbtemp->cancel();
    tbtemp->emptyTable();
    totais_ = {};
    // Set before the lines are appended, because antesPostar takes the realized figures from this
    // map and would otherwise see those of the year shown before.
    realizado_ = o.realizado;
    for (const LinhaOrcamento& l : o.linhas) {
        QVariantList v{l.gasto, l.descricao};
        for (int m = 0; m < 12; ++m)
            v << l.previsto[m] << l.realizado[m];
        v << l.totalPrevisto() << l.totalRealizado();
        // The second run of the same figures fills the LAST_ columns. Since the totals are
        // increased by this line just below, a later edit or deletion finds exactly what it has to
        // take out.
        for (int m = 0; m < 12; ++m)
            v << l.previsto[m] << l.realizado[m];
        tbtemp->appendRecord(v);
        totais_.aplicar(nullptr, &l);
    }
    tbtemp->first();
    carregando_ = false;
    mostrarTotais();
    for (QLineEdit* e : edtfaturamento_previsto + edtfaturamento_realizado)
        e->clear();
    if (faturamento()) {
        for (int i = 0; i < 12; ++i) {
            edtfaturamento_previsto[i]->setText(moeda(o.faturamento[i]));
            edtfaturamento_realizado[i]->setText(moeda(faturamentoReal[i]));
        }
        edtfaturamento_previsto[12]->setText(moeda(SomaMeses(o.faturamento)));
        edtfaturamento_realizado[12]->setText(moeda(SomaMeses(faturamentoReal)));
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    if (!o.descartadas.isEmpty()) {
        QStringList codigos;
        for (int c : o.descartadas)
            codigos << QString::number(c);
        MensagemAtencao(QStringLiteral("Os Gastos Fixos Mensais %1 não existem mais no Cadastro. Suas linhas serão "
                                       "retiradas do Orçamento na próxima gravação.")
                            .arg(codigos.join(QStringLiteral(", "))));
    }
}

// Finds a stored year relative to the typed one. With 2026, 2024 and 2023 stored and 2025 typed,
// "<" and "<=" both give 2024 and the ascending search gives 2026; with 2024 typed, "<=" gives
// 2024 itself and "<" gives 2023. If nothing matches, the lines shown stay.
void Tfrmmov_orcamento_gasto_fixo_mensal::irParaAno(const QString& comparacao, bool decrescente)
{
    const int atual = ano();
    db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
    const QList<int> anos = AnosOrcamento(tr, EmpresaAtual); // newest first
    tr.commit();
    std::optional<int> achado;
    if (decrescente) {
        for (int a : anos)
            if ((comparacao == QLatin1String("<") && a < atual) || (comparacao == QLatin1String("<=") && a <= atual)) {
                achado = a;
                break;
            }
    } else {
        // The list is newest first, so it is walked backwards to meet the nearest later year
        // first. This branch doesn't look at comparacao. An empty field reads as 0 and so leads to
        // the oldest year.
        for (auto it = anos.rbegin(); it != anos.rend(); ++it)
            if (*it > atual) {
                achado = *it;
                break;
            }
    }
    if (achado) {
        edtnumero->setText(QString::number(*achado));
        // Marked as untouched before the focus goes to the grid, so leaving the field doesn't load
        // the same year a second time.
        edtnumero->setModified(false);
        carregar(*achado);
    }
    dborcamento->setFocus();
}

void Tfrmmov_orcamento_gasto_fixo_mensal::btnAnteriorClick()
{
    irParaAno(QStringLiteral("<"), true);
}
void Tfrmmov_orcamento_gasto_fixo_mensal::btnProximoClick()
{
    irParaAno(QStringLiteral(">"), false);
}
void Tfrmmov_orcamento_gasto_fixo_mensal::btnProcurarClick()
{
    irParaAno(QStringLiteral("<="), true);
}

// Gathers the lines that have an expense. Posting the open line first sends it through
// antesPostar, so the figures returned are rounded and the totals match them. The walk moves the
// table's cursor, which is put back afterwards unless there was no current record.
QList<LinhaOrcamento> Tfrmmov_orcamento_gasto_fixo_mensal::linhasGrade()
{
    if (tbtemp->isEditing())
        tbtemp->post();
    QList<LinhaOrcamento> r;
    const int posicao = tbtemp->recNo();
    for (tbtemp->first(); !tbtemp->eof(); tbtemp->next())
        if (!tbtemp->field(campoGasto).isNull())
            r << linhaAtual(QString());
    if (posicao > 0)
        tbtemp->setRecNo(posicao);
    return r;
}

void Tfrmmov_orcamento_gasto_fixo_mensal::btnGravarClick()
{
    if (CampoTextoObrigatorio(edtnumero->text(), QStringLiteral("Ano do Orçamento"))) {
        edtnumero->setFocus();
        return;
    }
    const int a = ano();
    // What is being typed is kept: the line is posted, not dropped.
    const QList<LinhaOrcamento> linhas = linhasGrade();
    if (linhas.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não Existem Itens Lançados. Verifique..."));
        btnlimparClick();
        return;
    }
    db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
    // Asked before the write and in the same transaction; afterwards the year would be found
    // either way and the log could not tell a new budget from a changed one.
    const bool existia = AnosOrcamento(tr, EmpresaAtual).contains(a);
    // Billing is passed only when the parameter is on, so an absent value differs from twelve
    // zeros. The snapshot goes along only if it is of this year: with 2024 loaded and 2025 being
    // saved, none is passed.
    const QString recusa = GravarOrcamento(tr, EmpresaAtual, a, tipoListado(), linhas,
                                           faturamento() ? std::optional<Meses>(faturamentoPrevisto()) : std::nullopt,
                                           HojeEstacao(), lido_ && anoLido_ == a ? lido_ : std::nullopt);
    if (!recusa.isEmpty()) {
        tr.rollback();
        MensagemAtencao(recusa);
        // Changed by another station since it was shown: the stored year comes back.
        if (recusa == MensagemOrcamentoAlterado(a)) {
            carregar(a);
            return;
        }
        // For any other refusal the typed lines stay in the grid, to be corrected and saved again.
        dborcamento->setFocus();
        return;
    }
    tr.commit();
    // The log is written after the commit, so a refused save leaves no entry.
    ReferenciaLog = QStringLiteral("Ano %1").arg(a);
    ObservacaoLog.clear();
    StatusLog = existia ? QStringLiteral("Alteração") : QStringLiteral("Inclusão");
    GravarLogSistemaAtual();
    btnlimparClick();
}

void Tfrmmov_orcamento_gasto_fixo_mensal::btnnovoClick()
{
    // Unlike saving, this drops the line being typed. The lines in the grid only serve to show
    // that there is something to copy; they aren't passed on, so changes not yet saved are not
    // handed to the copy.
    if (tbtemp->isEditing())
        tbtemp->cancel();
    if (linhasGrade().isEmpty()) {
        MensagemAtencao(QStringLiteral("Não Existem Itens Lançados. Verifique..."));
        edtnumero->setFocus();
        return;
    }
    const int a = ano();
    if (!Confirmar(QStringLiteral("Desejas Gerar um Novo Orçamento p/ o Ano de %1 ?").arg(a + 1)))
        return;
    db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
    // The source year goes in and the target is the following one: with 2025 on screen, the
    // question and the log both name 2026.
    const QString recusa = CopiarOrcamentoProximoAno(tr, EmpresaAtual, a, faturamento(), HojeEstacao());
    if (!recusa.isEmpty()) {
        tr.rollback();
        MensagemAtencao(recusa);
        edtnumero->setFocus();
        return;
    }
    tr.commit();
    ReferenciaLog = QStringLiteral("Ano %1").arg(a + 1);
    ObservacaoLog.clear();
    StatusLog = QStringLiteral("Inclusão");
    GravarLogSistemaAtual();
    btnlimparClick();
}

void Tfrmmov_orcamento_gasto_fixo_mensal::btnExcluirClick()
{
    bool ok = false;
    const int a = ano(&ok);
    db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
    // A year that can't be read stops the test before the database is asked. The transaction has
    // only read at this point, so both early exits simply commit it.
    if (!ok || !AnosOrcamento(tr, EmpresaAtual).contains(a)) {
        tr.commit();
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        edtnumero->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Confirma a exclusão permanente do registro?"))) {
        tr.commit();
        btnlimparClick();
        return;
    }
    // The type filter is not passed here, while saving does pass it; the request names the year as
    // a whole, whatever type is listed.
    ExcluirOrcamento(tr, EmpresaAtual, a);
    tr.commit();
    ReferenciaLog = QStringLiteral("Ano %1").arg(a);
    ObservacaoLog.clear();
    StatusLog = QStringLiteral("Exclusão");
    GravarLogSistemaAtual();
    btnlimparClick();
}

// Recomputes the lines whose expense is planned from billing and leaves the typed figures of the
// others alone. The transaction only reads expenses; the new figures stay in the grid until they
// are saved.
void Tfrmmov_orcamento_gasto_fixo_mensal::btnrecalcular_gastosClick()
{
    if (tbtemp->isEditing())
        tbtemp->post();
    db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
    const Meses fat = faturamentoPrevisto();
    for (tbtemp->first(); !tbtemp->eof(); tbtemp->next()) {
        const db::Field f = tbtemp->field(campoGasto);
        const auto g = f.isNull() ? std::nullopt : LerGastoFixoMensal(tr, EmpresaAtual, f.asInt());
        if (!g || !PrevistoPeloFaturamento(g->tipo, g->percentualFaturamento))
            continue;
        const Meses p = PrevistoDoFaturamento(fat, g->percentualFaturamento);
        // Going through edit and post, instead of writing the totals directly, lets antesPostar
        // round the figures and replace the old amounts in the totals. The expense field isn't
        // written, so its change handler doesn't run.
        tbtemp->edit();
        for (int m = 1; m <= 12; ++m)
            tbtemp->field(ColunaPrevisto(m)).setDouble(p[m - 1]);
        tbtemp->post();
    }
    tr.commit();
    tbtemp->first();
}

void Tfrmmov_orcamento_gasto_fixo_mensal::pesquisarGasto()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_GASTO_FIXO_MENSAL");
    const RespostaPesquisa r = PesquisarSobreTela(pedido, QStringLiteral("Tfrmcons_gasto_fixo_mensal"), windowTitle());
    if (!r.escolheu())
        return;
    // A field can be written only with the record in edit or insert state, and an empty table has
    // no record to edit. The write then fires the change handler, so a chosen code meets the same
    // type and duplicate checks as a typed one.
    if (!tbtemp->isEditing()) {
        if (tbtemp->isEmpty())
            tbtemp->append();
        else
            tbtemp->edit();
    }
    tbtemp->field(campoGasto).setInt(r.codigo);
}

bool Tfrmmov_orcamento_gasto_fixo_mensal::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dborcamento && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const QModelIndex atual = dborcamento->currentIndex();
        if (tecla->key() == Qt::Key_Delete) {
            // Returning true swallows the key, so neither Ctrl+Delete nor Delete on a line still
            // being inserted reaches the grid.
            if (tecla->modifiers() & Qt::ControlModifier)
                return true;
            if (tbtemp->state() == db::DatasetState::Insert)
                return true;
            // Cancelled first, so the question and the removal concern the line as last posted. A
            // new line is opened afterwards even if the answer is no.
            if (tbtemp->isEditing())
                tbtemp->cancel();
            if (!tbtemp->isEmpty() && Confirmar(QStringLiteral("Confirma a exclusão permanente do Item do Orçamento ?")))
                tbtemp->remove();
            tbtemp->append();
            dborcamento->setFocus();
            return true;
        }
        if (tecla->key() == Qt::Key_F4 && atual.column() == 0) {
            pesquisarGasto();
            return true;
        }
        if (tecla->key() == Qt::Key_F3 && atual.column() == 0) {
            AbrirFormulario(QStringLiteral("Tfrmcad_gasto_fixo_mensal"), nullptr, true);
            // The form just opened may have left its own title and code in these globals, so this
            // screen's are put back.
            TituloTelaAtiva = windowTitle();
            TelaAtual = CodigoTelaSistema(formName());
            return true;
        }
        if (tecla->key() == Qt::Key_Down) {
            // Below the last line there is nothing to move to, so the open line is posted and a
            // new one appended. With three lines and the cursor on row 2, 2 + 1 >= 3 adds the
            // fourth. The cursor lands in the code column whichever column it left.
            if (atual.row() + 1 >= tbtemp->recordCount()) {
                if (tbtemp->isEditing())
                    tbtemp->post();
                tbtemp->append();
            }
            dborcamento->setCurrentIndex(dborcamento->model()->index(atual.row() + 1, 0));
            return true;
        }
        // Steps over the realized column by hand. A plain Left from 4 would land on 3, and the
        // currentChanged handler would push it straight back to 4. This way 4 goes to 2, and 2
        // goes to 0 past the description.
        if (tecla->key() == Qt::Key_Left && atual.column() >= 2 && atual.column() % 2 == 0) {
            dborcamento->setCurrentIndex(atual.sibling(atual.row(), atual.column() == 2 ? 0 : atual.column() - 2));
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmmov_orcamento_gasto_fixo_mensal::enterNaGrade()
{
    // A figure being typed is taken before the cursor goes on.
    ui::closeCellEditor(dborcamento, true);
    const QModelIndex atual = dborcamento->currentIndex();
    if (!atual.isValid())
        return;
    // January's planned figure of a line without its expense: the lines are done.
    if (atual.column() == 2 && tbtemp->field(campoGasto).isNull()) {
        if (tbtemp->isEditing())
            tbtemp->cancel();
        btnGravar->setFocus();
        return;
    }
    const int proxima = atual.column() + 1;
    if (proxima >= dborcamento->model()->columnCount()) {
        if (atual.row() + 1 >= tbtemp->recordCount())
            tbtemp->append();
        dborcamento->setCurrentIndex(dborcamento->model()->index(atual.row() + 1, 0));
    } else {
        // The next column may be one that is passed over; the currentChanged handler then moves on
        // from it. Enter on column 2 thus goes to 3 and comes to rest on 4.
        dborcamento->setCurrentIndex(atual.sibling(atual.row(), proxima));
    }
}

void Tfrmmov_orcamento_gasto_fixo_mensal::btnimprimirClick()
{
    // Prints what the grid holds, saved or not, since the open line is posted and the lines are
    // taken from memory.
    const QList<LinhaOrcamento> linhas = linhasGrade();
    if (linhas.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidos no relatório. Verifique..."));
        edtnumero->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas imprimir o Orçamento dos Gastos Fixos Mensais ?")))
        return;
    DadosRelatorioOrcamento dados;
    dados.ano = ano();
    dados.tipo = tipoListado();
    dados.linhas = linhas;
    dados.faturamento = faturamento();
    for (int i = 0; i < 12; ++i) {
        dados.faturamentoPrevisto[i] = ui::typedNumber(edtfaturamento_previsto[i]);
        dados.faturamentoRealizado[i] = ui::typedNumber(edtfaturamento_realizado[i]);
    }
    ImprimirOrcamentoGastos(dados, this);
}
