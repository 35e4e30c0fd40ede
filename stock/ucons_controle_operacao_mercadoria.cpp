/*
 * Lists the fiscal notes that match a filter and, below them, the goods and write-offs of the
 * current note. btnfiltrarClick reads the filter fields, fills tbnota and the upper grid; a change
 * of row there makes carregarMercadorias fill the lower one; abrirNota opens the note behind a row
 * of either grid. A grid row has the same index as its entry in tbnota or tbit_mercadoria, so
 * sorting a grid by itself would pair rows with the wrong notes. Lookups and listings share the
 * transaction tr_, started in the constructor and rolled back on closing.
 */
#include "stock/ucons_controle_operacao_mercadoria.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "platform/db/transaction.h"
#include "platform/report/format.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QTableWidget* gradeConsultaOperacao(QWidget* tela, const QString& nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, titulos.size(), tela);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: black; color: white; }"));
    return g;
}

// setItem hands the new item over to the grid and deletes the one the cell held before. The row
// must already exist, or the item is not placed.
void celulaConsultaOperacao(QTableWidget* g, int linha, int coluna, const QString& texto, const QColor& cor,
                            bool direita)
{
    auto* item = new QTableWidgetItem(texto);
    item->setForeground(cor);
    if (direita)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(linha, coluna, item);
}

} // namespace

Tfrmcons_controle_operacao_mercadoria::Tfrmcons_controle_operacao_mercadoria(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_controle_operacao_mercadoria"), parent)
{
    setWindowTitle(QStringLiteral("Consulta do Controle das Operações das Mercadorias..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // Created before the code fields, which are given a pointer to it. Read committed lets a later
    // filter see what others have committed since, even while this transaction stays open.
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tr_->start();

    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    // Each code field takes two layout rows, captions above and controls below: linha 0 uses rows
    // 0 and 1, linha 1 uses rows 2 and 3. That is why the note type box beside them spans four
    // rows.
    const auto campo = [this, filtros](CampoCodigoRelatorio* c, int linha, const QString& nome,
                                       const QString& rotulo, const QString& rotuloNome) {
        c->transacao = tr_.get();
        c->criarControles(this, nome, QStringLiteral("descricao_") + nome, rotulo, rotuloNome);
        c->edit->setMaximumWidth(90);
        filtros->addWidget(c->rotulo, linha * 2, 0);
        filtros->addWidget(c->rotuloNome, linha * 2, 1);
        auto* l = new QHBoxLayout;
        l->addWidget(c->edit);
        l->addWidget(c->botao);
        filtros->addLayout(l, linha * 2 + 1, 0);
        filtros->addWidget(c->nome, linha * 2 + 1, 1);
        c->edit->installEventFilter(this);
        // A lookup screen may put its own title in TituloTelaAtiva, as this constructor does, so
        // this screen's title is set again when it returns.
        connect(c->botao, &QToolButton::clicked, this, [this, c] {
            c->pesquisar();
            TituloTelaAtiva = windowTitle();
        });
        // F4 clicks the button instead of calling pesquisar, so the title is restored by the same
        // handler.
        keys().addAction({Qt::Key_F4, Qt::NoModifier, [c] { c->botao->click(); }, false, c->edit});
        keys().addAction({Qt::Key_F3, Qt::NoModifier,
                          [this, c] {
                              c->abrirCadastro();
                              TituloTelaAtiva = windowTitle();
                          },
                          false, c->edit});
    };
    parte = new CampoCodigoRelatorio(cadastros::cliente(), this);
    campo(parte, 0, QStringLiteral("cliente"), QStringLiteral("Cliente"), QStringLiteral("Razão Social / Nome do Cliente"));
    CadastroCodigo cfop = cadastros::naturezaOperacao();
    cfop.textoPesquisaNome = true;
    natureza = new CampoCodigoRelatorio(cfop, this);
    campo(natureza, 1, QStringLiteral("natureza_operacao"), QStringLiteral("C.F.O.P."),
          QStringLiteral("Descrição da Natureza de Operação"));
    natureza->usarCodigoTexto(QString(), 10);
    natureza->nome->setMinimumWidth(380);

    // Button ids are the positions in itens, and other methods rely on them: id 1 of the note type
    // means entry notes, and the status ids are cast to StatusConsultaOperacao. Reordering the
    // captions would change what is filtered. With three columns, item 2 lands in row 0, column 2.
    const auto radios = [this](const QString& titulo, const QStringList& itens, int colunas) {
        auto* g = new QGroupBox(titulo, this);
        auto* l = new QGridLayout(g);
        auto* grupo = new QButtonGroup(g);
        for (int i = 0; i < itens.size(); ++i) {
            auto* r = new QRadioButton(itens[i], g);
            grupo->addButton(r, i);
            l->addWidget(r, i / colunas, i % colunas);
        }
        return std::pair{g, grupo};
    };
    auto [caixaTipo, tipo] = radios(QStringLiteral(" Listar Somente "),
                                    {QStringLiteral("Registro das Notas Fiscais de Saída"),
                                     QStringLiteral("Registro das Notas Fiscais de Entrada")},
                                    1);
    rgtipo_nota = tipo;
    filtros->addWidget(caixaTipo, 0, 2, 4, 1);
    filtros->setColumnStretch(3, 1);
    raiz->addLayout(filtros);
    // A typed code belongs to one register, so it is cleared before the field switches between
    // customers and suppliers. idClicked fires for user clicks and not for setChecked, which is
    // why btnlimparClick calls ajustarRotulos itself.
    connect(rgtipo_nota, &QButtonGroup::idClicked, this, [this] {
        parte->limpar();
        ajustarRotulos();
    });

    dbnota = gradeConsultaOperacao(this, QStringLiteral("dbnota"),
                                   {QStringLiteral("Nº Nota"), QStringLiteral("Emissão"),
                                    QStringLiteral("Descrição da Natureza de Operação"), QStringLiteral("Código"),
                                    QStringLiteral("Nome do Cliente / Fornecedor"), QStringLiteral("Total")});
    dbnota->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbnota->setColumnWidth(2, 330);
    dbnota->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    raiz->addWidget(dbnota, 1);
    // Moving between columns of the same note does not reload its goods, nor do row changes caused
    // while btnfiltrarClick refills the grid.
    connect(dbnota, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior) {
        if (!preenchendo_ && linha != anterior)
            carregarMercadorias();
    });

    auto* titulo = new QLabel(QStringLiteral("Lista das Mercadorias"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    raiz->addWidget(titulo);
    dbit_mercadoria = gradeConsultaOperacao(
        this, QStringLiteral("dbit_mercadoria"),
        {QStringLiteral("Código"), QStringLiteral("Descrição da Mercadoria"), QStringLiteral("Quantidade"),
         QStringLiteral("Saldo"), QStringLiteral("Nº Nota"), QStringLiteral("Baixa"), QStringLiteral("Baixado")});
    dbit_mercadoria->setSelectionMode(QAbstractItemView::SingleSelection);
    dbit_mercadoria->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raiz->addWidget(dbit_mercadoria, 1);

    auto* rodape = new QHBoxLayout;
    auto [caixaStatus, grupoStatus] = radios(
        QStringLiteral(" Status"), {QStringLiteral("Todos"), QStringLiteral("Baixados"), QStringLiteral("Pendentes")}, 3);
    rgstatus = grupoStatus;
    rodape->addWidget(caixaStatus);
    rodape->addStretch();
    const auto botao = [this, rodape](const QString& texto, const QString& nome) {
        return BotoesReceber(this, rodape, {{texto, nome}})[0];
    };
    btnfiltrar = botao(QStringLiteral("Filtrar"), QStringLiteral("btnfiltrar"));
    btnlimpar = botao(QStringLiteral("Limpar"), QStringLiteral("btnlimpar"));
    btnsair = botao(QStringLiteral("Sair"), QStringLiteral("btnsair"));
    raiz->addLayout(rodape);

    declareAction(QStringLiteral("filtrar"),
                  {[this](ui::Trigger) { btnfiltrarClick(); }, btnfiltrar, Qt::Key_F10, false, true, {}});
    declareAction(QStringLiteral("limpar"),
                  {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5, false, true, {}});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnsair});
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    // The keypad Enter is a key of its own in Qt and needs its own binding. Ctrl+Delete is bound
    // to an empty action, so pressing it in either grid does nothing.
    for (QTableWidget* g : {dbnota, dbit_mercadoria}) {
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, g] { abrirNota(g); });
        keys().addAction({Qt::Key_Return, Qt::NoModifier, [this, g] { abrirNota(g); }, false, g});
        keys().addAction({Qt::Key_Enter, Qt::KeypadModifier, [this, g] { abrirNota(g); }, false, g});
        keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, g});
    }
    keys().addAction({Qt::Key_F2, Qt::NoModifier,
                      [this] {
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                          TituloTelaAtiva = windowTitle();
                      },
                      false, {}});
    resize(1100, 640);
}

Tfrmcons_controle_operacao_mercadoria::~Tfrmcons_controle_operacao_mercadoria() = default;

// The constructor leaves the radio buttons unchecked, so the first display goes through the same
// reset as the Limpar button.
void Tfrmcons_controle_operacao_mercadoria::screenShown()
{
    btnlimparClick();
}

void Tfrmcons_controle_operacao_mercadoria::screenClosing()
{
    if (tr_->isActive())
        tr_->rollback();
}

// Selects the whole code when a field gains focus, so that typing replaces it. The selection waits
// for the event loop because the mouse press that gave the focus would otherwise clear it. The
// edit is the timer's context, so nothing runs if it is destroyed first.
bool Tfrmcons_controle_operacao_mercadoria::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving a code runs the field's own rule.
    if (evento->type() == QEvent::FocusIn)
        if (auto* e = qobject_cast<QLineEdit*>(objeto))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    return ui::Screen::eventFilter(objeto, evento);
}

// The register is replaced as a whole, so textoPesquisaNome has to be set again after the
// assignment. The typed code is not touched here; both callers clear it.
void Tfrmcons_controle_operacao_mercadoria::ajustarRotulos()
{
    const bool entrada = rgtipo_nota->checkedId() == 1;
    parte->cadastro = entrada ? cadastros::fornecedor() : cadastros::cliente();
    parte->cadastro.textoPesquisaNome = true;
    parte->rotulo->setText(entrada ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente"));
    parte->rotuloNome->setText(entrada ? QStringLiteral("Razão Social / Nome do Fornecedor")
                                       : QStringLiteral("Razão Social / Nome do Cliente"));
}

StatusConsultaOperacao Tfrmcons_controle_operacao_mercadoria::status() const
{
    return static_cast<StatusConsultaOperacao>(std::max(0, rgstatus->checkedId()));
}

// Returns to outgoing notes and pending items. The lists are emptied before the grids, so if
// removing rows changes the current cell, carregarMercadorias finds no entry and returns without a
// query. ajustarRotulos must follow setChecked, as it reads the checked button.
void Tfrmcons_controle_operacao_mercadoria::btnlimparClick()
{
    tbnota.clear();
    tbit_mercadoria.clear();
    dbnota->setRowCount(0);
    dbit_mercadoria->setRowCount(0);
    rgtipo_nota->button(0)->setChecked(true);
    rgstatus->button(static_cast<int>(StatusConsultaOperacao::Pendentes))->setChecked(true);
    ajustarRotulos();
    parte->limpar();
    natureza->limpar();
    preenchendo_ = false;
    parte->edit->setFocus(Qt::OtherFocusReason);
}

// preenchendo_ holds back the row-change handler while the grid is emptied and refilled. It has to
// be cleared before the first note is selected, and also when the listing fails, or later row
// changes would load no goods.
void Tfrmcons_controle_operacao_mercadoria::btnfiltrarClick()
{
    preenchendo_ = true;
    auto* progresso = new Tfrmbarra_progresso();
    progresso->lbtexto->setText(QStringLiteral("Filtrando os Dados. Aguarde..."));
    progresso->show();
    // The listing runs on this thread, so the progress window must get its chance to paint before
    // it starts.
    QCoreApplication::processEvents();
    QThread::msleep(50);
    dbnota->setUpdatesEnabled(false);
    tbnota.clear();
    tbit_mercadoria.clear();
    dbnota->setRowCount(0);
    dbit_mercadoria->setRowCount(0);
    FiltroConsultaOperacao f;
    f.empresa = EmpresaAtual;
    f.notasEntrada = rgtipo_nota->checkedId() == 1;
    f.parte = parte->valor();
    f.natureza = natureza->texto();
    f.status = status();
    // If the listing fails, the flag, the grid's repainting and the progress window are dealt with
    // before the exception goes on to the caller. Lists and grids are already empty by then.
    try {
        tr_->ensureActive();
        tbnota = ListarNotasOperacao(*tr_, f);
    } catch (...) {
        preenchendo_ = false;
        dbnota->setUpdatesEnabled(true);
        progresso->fechar();
        throw;
    }
    // Rows have to exist before cells can be set in them; row i then shows tbnota[i].
    dbnota->setRowCount(static_cast<int>(tbnota.size()));
    for (int i = 0; i < tbnota.size(); ++i) {
        const NotaConsultaOperacao& n = tbnota[i];
        celulaConsultaOperacao(dbnota, i, 0, QString::number(n.numero), Qt::black, true);
        celulaConsultaOperacao(dbnota, i, 1, n.emissao.toString(QStringLiteral("dd/MM/yyyy")), Qt::black, false);
        celulaConsultaOperacao(dbnota, i, 2, n.descricaoNatureza, Qt::black, false);
        celulaConsultaOperacao(dbnota, i, 3, QString::number(n.codigo), Qt::black, true);
        celulaConsultaOperacao(dbnota, i, 4, n.nome, Qt::black, false);
        celulaConsultaOperacao(dbnota, i, 5, report::formatNumber(n.total, QStringLiteral(",0.00")), Qt::black, true);
    }
    preenchendo_ = false;
    if (!tbnota.isEmpty()) {
        dbnota->setCurrentCell(0, 0);
        carregarMercadorias();
    }
    dbnota->setUpdatesEnabled(true);
    dbnota->setFocus(Qt::OtherFocusReason);
    progresso->fechar();
}

void Tfrmcons_controle_operacao_mercadoria::carregarMercadorias()
{
    tbit_mercadoria.clear();
    dbit_mercadoria->setRowCount(0);
    // The current row is -1 when there is none and can lie past the list while rows are being
    // removed; either way the goods grid stays empty.
    const int linha = dbnota->currentRow();
    if (linha < 0 || linha >= tbnota.size())
        return;
    tr_->ensureActive();
    tbit_mercadoria = ListarMercadoriasOperacao(*tr_, EmpresaAtual, tbnota[linha], status());
    dbit_mercadoria->setRowCount(static_cast<int>(tbit_mercadoria.size()));
    const QString tres = QStringLiteral(",0.000");
    for (int i = 0; i < tbit_mercadoria.size(); ++i) {
        const MercadoriaConsultaOperacao& m = tbit_mercadoria[i];
        // Write-off lines (no goods code) in blue.
        const QColor cor = m.codigo > 0 ? QColor(Qt::black) : QColor(Qt::blue);
        // Goods fill columns 0 to 3 and write-offs columns 4 to 6; the cells of the other group
        // get no item and stay blank. The colour follows the code, but the choice of columns
        // follows baixa.
        if (!m.baixa) {
            celulaConsultaOperacao(dbit_mercadoria, i, 0, QString::number(m.codigo), cor, true);
            celulaConsultaOperacao(dbit_mercadoria, i, 1, m.descricao, cor, false);
            celulaConsultaOperacao(dbit_mercadoria, i, 2, report::formatNumber(m.quantidade, tres), cor, true);
            celulaConsultaOperacao(dbit_mercadoria, i, 3, report::formatNumber(m.saldo, tres), cor, true);
        } else {
            celulaConsultaOperacao(dbit_mercadoria, i, 4, QString::number(m.numero), cor, true);
            celulaConsultaOperacao(dbit_mercadoria, i, 5, m.dataBaixa.toString(QStringLiteral("dd/MM/yyyy")), cor,
                                   false);
            celulaConsultaOperacao(dbit_mercadoria, i, 6, report::formatNumber(m.quantidadeBaixada, tres), cor, true);
        }
    }
}

// Serves both grids: the one passed in decides which list its current row is looked up in. A row
// outside that list leaves v as it was constructed.
void Tfrmcons_controle_operacao_mercadoria::abrirNota(QTableWidget* grade)
{
    const int linha = grade->currentRow();
    VisaoNotaOperacao v;
    if (grade == dbnota && linha >= 0 && linha < tbnota.size())
        v = VisaoDaNotaOperacao(tbnota[linha]);
    else if (grade == dbit_mercadoria && linha >= 0 && linha < tbit_mercadoria.size())
        v = VisaoDaMercadoriaOperacao(tbit_mercadoria[linha]);
    // Nenhuma also gets the outgoing class here, so the next test has to stop it before the name
    // is used to open a form.
    const QString classe = v.tela == VisaoNotaOperacao::Tela::Entrada
        ? QStringLiteral("Tfrmcons_controle_operacao_mercadoria_nota_fiscal_entrada")
        : QStringLiteral("Tfrmcons_controle_operacao_mercadoria_nota_fiscal_saida");
    if (v.tela == VisaoNotaOperacao::Tela::Nenhuma || !FormularioRegistrado(classe)) {
        MensagemAtencao(QStringLiteral("Não Existem dados a serem exibidos. Verifique..."));
        grade->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The form is opened by class name alone, so the note's number and series go into these
    // globals first. CnpjCpfDocumento is written only for an entry note.
    NumeroDocumento = v.numero;
    SerieDocumento = v.serie;
    if (v.tela == VisaoNotaOperacao::Tela::Entrada)
        CnpjCpfDocumento = v.cnpjCpf;
    AbrirFormulario(classe, nullptr, true);
    TituloTelaAtiva = windowTitle();
}
