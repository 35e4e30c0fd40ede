/*
 * Settles and reverses the service order items of one supplier, size by size. The supplier is
 * asked for when the screen appears; the radio buttons and an optional emission period then choose
 * what FiltrarOrdensServico loads into linhas_, and table row i always shows linhas_[i]. Settling
 * and reversing both copy the current row, ask for quantities in a size dialog, write in a
 * transaction of their own and reload the list. When the company bills by settlement, a settlement
 * goes on to the payment terms, and existing titles block a reversal. The small second screen at
 * the end supplies the period.
 */
#include "production/umov_ordem_servico_baixa_por_fornecedor.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "parties/campos_parte.h"
#include "payables/condicao_pagamento_pagar.h"
#include "payables/umov_contas_pagar_condicao_pagamento.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/udm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Ends in a colon because SelecionarFornecedor appends the supplier's name and code to it.
const QString tituloBaixaOrdemServico = QStringLiteral("Baixa das Ordens de Serviço do Fornecedor..:");

// Gives only the start of a sentence. Callers append the rest with two leading spaces, as in "A
// Referência  X  Cor  AZUL  já se encontra Baixada".
QString descricaoItem(const LinhaBaixaOrdemServico& l)
{
    return QStringLiteral("A Referência  ") + l.referencia + QStringLiteral("  Cor  ") + l.descricaoCor;
}

} // namespace

// No radio button is checked here on purpose: checking the pending one later, in
// escolherFornecedor, is what sets off the first load.
Tfrmmov_ordem_servico_baixa_por_fornecedor::Tfrmmov_ordem_servico_baixa_por_fornecedor(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_ordem_servico_baixa_por_fornecedor"), parent)
{
    setObjectName(QStringLiteral("frmmov_ordem_servico_baixa_por_fornecedor"));
    setWindowTitle(tituloBaixaOrdemServico);
    auto* raiz = new QVBoxLayout(this);
    dbproduto = new QTableWidget(this);
    dbproduto->setObjectName(QStringLiteral("dbproduto"));
    dbproduto->setColumnCount(7);
    dbproduto->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Emissão"),
                                          QStringLiteral("Referência"), QStringLiteral("Cor"),
                                          QStringLiteral("Descrição do Produto"), QStringLiteral("Quantidade"),
                                          QStringLiteral("Baixado")});
    dbproduto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbproduto->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbproduto->setSelectionMode(QAbstractItemView::SingleSelection);
    dbproduto->verticalHeader()->hide();
    // One width per column, in the order of the headers. They add up to 935 pixels, so the minimum
    // width of 970 leaves 35 for the frame and a scroll bar. A new column needs an entry here, in
    // the headers and in the row texts.
    const int larguras[] = {70, 85, 110, 150, 330, 95, 95};
    for (int c = 0; c < 7; ++c)
        dbproduto->setColumnWidth(c, larguras[c]);
    dbproduto->setMinimumWidth(970);
    raiz->addWidget(dbproduto, 1);
    auto* linhaRadios = new QHBoxLayout;
    rbpendente = new QRadioButton(QStringLiteral("( F7 ) Exibir Somente os Pendentes"), this);
    rbbaixado = new QRadioButton(QStringLiteral("( F8 ) Exibir Somente os Baixados"), this);
    rbtodos = new QRadioButton(QStringLiteral("( F9 ) Exibir Todas as Ordens de Serviço"), this);
    rbpendente->setObjectName(QStringLiteral("rbpendente"));
    rbbaixado->setObjectName(QStringLiteral("rbbaixado"));
    rbtodos->setObjectName(QStringLiteral("rbtodos"));
    for (QRadioButton* r : {rbpendente, rbbaixado, rbtodos}) {
        linhaRadios->addWidget(r);
        // Switching radios emits toggled twice, once for the button released and once for the one
        // checked. Reacting to the checked one alone gives a single load, and the supplier test
        // holds it back until someone has been chosen.
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado && fornecedor_ > 0)
                FiltrarOrdensServico();
        });
    }
    linhaRadios->addStretch(1);
    raiz->addLayout(linhaRadios);
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addStretch(1);
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnbaixar = new QPushButton(QStringLiteral("&Baixar"), this);
    btnestornar = new QPushButton(QStringLiteral("&Estornar"), this);
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    btnbaixar->setObjectName(QStringLiteral("btnbaixar"));
    btnestornar->setObjectName(QStringLiteral("btnestornar"));
    btnsair->setObjectName(QStringLiteral("btnsair"));
    for (QPushButton* b : {btnfiltrar, btnbaixar, btnestornar, btnsair})
        linhaBotoes->addWidget(b);
    raiz->addLayout(linhaBotoes);
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { btnfiltrarClick(); });
    connect(btnbaixar, &QPushButton::clicked, this, [this] { btnbaixarClick(); });
    connect(btnestornar, &QPushButton::clicked, this, [this] { btnestornarClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(dbproduto, &QTableWidget::cellDoubleClicked, this, [this] { btnbaixarClick(); });
    // The function keys only check a radio button and leave the loading to its toggled handler.
    // Pressing the key of the one already checked emits nothing, so it does not reload.
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { rbpendente->setChecked(true); }, false, nullptr});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { rbbaixado->setChecked(true); }, false, nullptr});
    keys().addAction({Qt::Key_F9, Qt::NoModifier, [this] { rbtodos->setChecked(true); }, false, nullptr});
    keys().addAction({Qt::Key_F11, Qt::NoModifier, [this] { escolherFornecedor(); }, false, nullptr});
    // Qt reports the main Enter key and the one on the numeric keypad as different keys, so both
    // are bound. They act on the table only.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { btnbaixarClick(); }, false, dbproduto});
    // Rows never leave the list by a key.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbproduto});
    TeclasAjudaHistoricoCliente(*this);
    // Kept as a callable that btnbaixarClick invokes after a billed settlement, with this screen
    // as the parent of what opens.
    abrirCondicaoPagamento = [this](const DocumentoTitulosPagar& d) { AbrirCondicaoPagamentoPagar(d, this); };
    resize(1010, 560);
}

void Tfrmmov_ordem_servico_baixa_por_fornecedor::screenShown()
{
    escolherFornecedor();
}

// Leaving the supplier search closes the screen, also when it was reopened with F11. The close is
// queued because this can run inside screenShown, which should finish first. After a choice,
// checking the pending radio loads the list through its handler; if it is checked already no
// signal comes, hence the direct call.
void Tfrmmov_ordem_servico_baixa_por_fornecedor::escolherFornecedor()
{
    if (!SelecionarFornecedor()) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // The pending items of the supplier.
    if (rbpendente->isChecked())
        FiltrarOrdensServico();
    else
        rbpendente->setChecked(true);
    dbproduto->setFocus();
}

bool Tfrmmov_ordem_servico_baixa_por_fornecedor::SelecionarFornecedor()
{
    AbrirParametrosEmpresa();
    PedidoPesquisa p;
    p.indiceNome = QStringLiteral("IDXNOME_FORNECEDOR");
    p.indiceAlternativo = QStringLiteral("IDXFANTASIA_FORNECEDOR");
    p.modo = QStringLiteral("n");
    // The search starts with "0" as its text instead of an empty one.
    p.texto = QStringLiteral("0");
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_fornecedor"));
    if (!r.escolheu() || r.codigo <= 0)
        return false;
    // A short transaction of its own, used just to read the supplier's name for the title.
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, NOME FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), r.codigo);
    q.open();
    if (!q.isEmpty()) {
        // The member drives this screen's queries, while FornecedorAtual carries the same code
        // outside it. They are set together so that they do not drift apart.
        fornecedor_ = r.codigo;
        FornecedorAtual = r.codigo;
        setWindowTitle(tituloBaixaOrdemServico + QLatin1Char(' ') + q.field(1).asString().trimmed() +
                       QStringLiteral(" ( ") + QString::number(r.codigo) + QStringLiteral(" )"));
        TituloTelaAtiva = windowTitle();
    }
    tr.commit();
    return true;
}

// Pending is the fallback, so it also applies while no radio button is checked.
FiltroBaixaOrdemServico Tfrmmov_ordem_servico_baixa_por_fornecedor::filtro() const
{
    if (rbbaixado->isChecked())
        return FiltroBaixaOrdemServico::Baixados;
    if (rbtodos->isChecked())
        return FiltroBaixaOrdemServico::Todos;
    return FiltroBaixaOrdemServico::Pendentes;
}

// Replaces linhas_ as a whole and repaints the table from it. Without a period the emission date
// does not restrict the list, which is how the radio buttons and the reloads after a settlement or
// reversal call it.
void Tfrmmov_ordem_servico_baixa_por_fornecedor::FiltrarOrdensServico(
    const std::optional<PeriodoEmissaoOrdemServico>& periodo)
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando as Ordens de Serviço. Aguarde..."), true);
    {
        // The block ends the transaction before the table is painted; from then on the rows live
        // in linhas_ alone.
        db::Transaction trgeral(dm->Interbase, db::readCommittedNoWait());
        linhas_ = ListarItensOrdemServicoFornecedor(trgeral, EmpresaAtual, fornecedor_, filtro(), periodo);
        trgeral.commit();
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    // Read before the row count changes, since shrinking the table can move or remove the current
    // row.
    const int atual = dbproduto->currentRow();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    dbproduto->setRowCount(static_cast<int>(linhas_.size()));
    for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
        const LinhaBaixaOrdemServico& l = linhas_[static_cast<size_t>(i)];
        // The texts must follow the order of the column headers, because the index in this list is
        // the column number. An order without a valid emission date shows a blank cell.
        const QStringList textos{QString::number(l.numero),
                                 l.emissao.isValid() ? l.emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                 l.referencia,
                                 l.descricaoCor,
                                 l.descricaoProduto,
                                 br.toString(l.quantidade, 'f', 3),
                                 br.toString(l.quantidadeBaixada, 'f', 3)};
        // Black while pending, blue once settled.
        const QColor cor = l.pendente() ? QColor(Qt::black) : QColor(Qt::blue);
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            // Columns 0, 5 and 6 hold the order number and the two quantities, and are aligned to
            // the right as numbers.
            if (c == 0 || c >= 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            item->setForeground(cor);
            // The table takes ownership of the item and deletes the one it replaces, so repainting
            // needs no cleanup.
            dbproduto->setItem(i, c, item);
        }
    }
    // Keeps the cursor near where it was: row 7 in a list that now has 5 rows becomes row 4, and
    // -1 becomes 0. The empty list must be kept out, because the upper limit would be -1 and
    // std::clamp requires it not to lie below the lower one.
    if (!linhas_.empty())
        dbproduto->setCurrentCell(std::clamp(atual, 0, static_cast<int>(linhas_.size()) - 1), 0);
}

void Tfrmmov_ordem_servico_baixa_por_fornecedor::btnfiltrarClick()
{
    std::optional<PeriodoEmissaoOrdemServico> periodo;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmmov_ordem_servico_baixa_filtro dialogo(this);
        ui::dialogService().execDialog(dialogo);
        // Copied out before the dialog is destroyed at the end of the block. It stays empty when
        // the dialog was closed without a valid period, and the list is then left as it is.
        periodo = dialogo.periodo;
    }
    // The period holds for this load only.
    if (periodo)
        FiltrarOrdensServico(periodo);
}

// Returns null when no row is current or the index lies outside linhas_. The pointer refers into
// linhas_ and holds only until the next load replaces it.
const LinhaBaixaOrdemServico* Tfrmmov_ordem_servico_baixa_por_fornecedor::linhaAtual() const
{
    const int linha = dbproduto->currentRow();
    if (linha < 0 || linha >= static_cast<int>(linhas_.size()))
        return nullptr;
    return &linhas_[static_cast<size_t>(linha)];
}

// The counterpart of what informarGrade assembles on the order screen, here taken entirely from
// the loaded row without another query.
PedidoGradeOrdemServico Tfrmmov_ordem_servico_baixa_por_fornecedor::pedidoGrade(const LinhaBaixaOrdemServico& l) const
{
    PedidoGradeOrdemServico p;
    p.numero = l.numero;
    p.seq = l.seq;
    p.produto = l.produto;
    p.gradeProduto = l.gradeProduto;
    p.referencia = l.referencia;
    p.descricaoProduto = l.descricaoProduto;
    p.descricaoCor = l.descricaoCor;
    return p;
}

// Settles the quantities typed for the current row. The settlement is committed before the payment
// terms open, so leaving those does not undo it.
void Tfrmmov_ordem_servico_baixa_por_fornecedor::btnbaixarClick()
{
    const LinhaBaixaOrdemServico* atual = linhaAtual();
    if (!atual || atual->numero < 1) {
        MensagemAtencao(MensagemOrdemServicoNaoSelecionada);
        return;
    }
    // A copy, not the pointer: the dialogs below run their own event loops, and a reload during
    // one would replace linhas_ and leave the pointer dangling.
    const LinhaBaixaOrdemServico l = *atual;
    // Tests the row as it was loaded. Someone else may have settled it since, so the write reports
    // JaBaixada on its own and that is handled further down.
    if (!l.pendente()) {
        MensagemAtencao(descricaoItem(l) + QStringLiteral("  já se encontra Baixada. Verifique..."));
        return;
    }
    std::optional<RespostaGradeOrdemServico> grade;
    if (AbrirBaixaGradeOrdemServico) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        grade = AbrirBaixaGradeOrdemServico(this, pedidoGrade(l));
    } else {
        MensagemAtencao(QStringLiteral("Baixa da Grade não disponível nesta versão do sistema."));
    }
    // A dialog that was left, or one confirmed with nothing in it, writes nothing and goes
    // straight to the reload.
    if (grade && grade->total > 0) {
        ResultadoBaixaOrdemServico r;
        try {
            db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
            r = BaixarItemOrdemServico(tr, EmpresaAtual, l.numero, l.seq, grade->quantidades, grade->segunda);
            // Committed only when the result says the item was written; any other outcome is
            // rolled back, and its message is shown below.
            if (r.gravada())
                tr.commit();
            else
                tr.rollback();
        } catch (const ErroRegistroEmUso& e) {
            // Exceptions become an ordinary result, so a single path below shows the message. The
            // situation only has to be one that does not count as written; the text comes from the
            // error.
            r = {SituacaoBaixaOrdemServico::Inexistente, e.mensagem()};
        } catch (const ErroRegistroAlterado&) {
            r = {SituacaoBaixaOrdemServico::Inexistente, MensagemOrdemServicoInexistente};
        }
        // The message is composed here because the reference and colour are at hand in the copied
        // row.
        if (r.situacao == SituacaoBaixaOrdemServico::JaBaixada)
            r.mensagem = descricaoItem(l) + QStringLiteral("  já se encontra Baixada. Verifique...");
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
        AbrirParametrosEmpresa();
        if (r.gravada() && ParametroAtivo(QStringLiteral("BAIXA_O_S_USA_FATURAMENTO"))) {
            // The amount is worked out from the quantities of this settlement, so settling 40 of
            // 100 pieces is billed for those 40 and not for the whole item. The parameter governs
            // how the second-quality pieces weigh in.
            const double valor = ValorBaixaOrdemServico(r.valor, grade->quantidades, grade->segunda,
                                                        ParametroAtivo(QStringLiteral("PAGTO_PARCIAL_PECAS_2_OS")));
            DocumentoTitulosPagar documento;
            {
                // A new transaction, as the one that settled has ended. It is committed before the
                // payment terms open, so none is held while the user decides.
                db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
                documento = DocumentoTitulosOrdemServico(tr, EmpresaAtual, l.numero, valor, HojeEstacao());
                tr.commit();
            }
            RestaurarTelaAtiva restaurar{windowTitle()};
            abrirCondicaoPagamento(documento);
        }
    }
    // Runs after refusals and cancelled dialogs too, so the list shows what is stored, including
    // changes made by others.
    FiltrarOrdensServico();
    dbproduto->setFocus();
}

// Takes back settled quantities of the current row. It follows the steps of btnbaixarClick, with a
// check for titles before the dialog.
void Tfrmmov_ordem_servico_baixa_por_fornecedor::btnestornarClick()
{
    const LinhaBaixaOrdemServico* atual = linhaAtual();
    if (!atual || atual->numero < 1) {
        MensagemAtencao(MensagemOrdemServicoNaoSelecionada);
        return;
    }
    const LinhaBaixaOrdemServico l = *atual;
    // Asks whether anything was settled, not whether the item is complete, so an item with 40 of
    // 100 pieces settled can be reversed.
    if (!(l.quantidadeBaixada > 0)) {
        MensagemAtencao(descricaoItem(l) + QStringLiteral("  não se encontra Baixado. Verifique..."));
        return;
    }
    AbrirParametrosEmpresa();
    const bool comTitulos = ParametroAtivo(QStringLiteral("BAIXA_O_S_USA_FATURAMENTO"));
    if (comTitulos) {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        // Titles are counted for the whole order, so they block the reversal of each of its items.
        // Checking before the dialog spares the user from typing quantities in vain.
        const int titulos = TitulosOrdemServico(tr, EmpresaAtual, l.numero);
        tr.commit();
        if (titulos > 0) {
            MensagemAtencao(MensagemTitulosOrdemServicoEstorno);
            return;
        }
    }
    std::optional<RespostaGradeOrdemServico> grade;
    if (AbrirEstornoGradeOrdemServico) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        grade = AbrirEstornoGradeOrdemServico(this, pedidoGrade(l));
    } else {
        MensagemAtencao(QStringLiteral("Estorno da Grade não disponível nesta versão do sistema."));
    }
    if (grade && grade->total > 0) {
        ResultadoBaixaOrdemServico r;
        try {
            db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
            // Gets the same parameter value that decided the check above, so the check and the
            // write follow one rule even if the parameter changes meanwhile.
            r = EstornarItemOrdemServico(tr, EmpresaAtual, l.numero, l.seq, grade->quantidades, comTitulos);
            if (r.gravada())
                tr.commit();
            else
                tr.rollback();
        } catch (const ErroRegistroEmUso& e) {
            r = {SituacaoBaixaOrdemServico::Inexistente, e.mensagem()};
        } catch (const ErroRegistroAlterado&) {
            r = {SituacaoBaixaOrdemServico::Inexistente, MensagemOrdemServicoInexistente};
        }
        if (r.situacao == SituacaoBaixaOrdemServico::NaoBaixada)
            r.mensagem = descricaoItem(l) + QStringLiteral("  não se encontra Baixado. Verifique...");
        if (!r.mensagem.isEmpty())
            MensagemAtencao(r.mensagem);
    }
    FiltrarOrdensServico();
    dbproduto->setFocus();
}

// ---- the filter dialog ----

Tfrmmov_ordem_servico_baixa_filtro::Tfrmmov_ordem_servico_baixa_filtro(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_ordem_servico_baixa_filtro"), parent)
{
    setObjectName(QStringLiteral("frmmov_ordem_servico_baixa_filtro"));
    setWindowTitle(QStringLiteral("Filtrar as Ordens de Serviço..."));
    // Part of the settlement screen: no access check of its own.
    setChecksAccess(false);
    // Takes over the active screen title. The caller holds a RestaurarTelaAtiva with its own title
    // around the dialog.
    TituloTelaAtiva = windowTitle();
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto data = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(100);
        return e;
    };
    edtdata_inicial = data("edtdata_inicial");
    edtdata_final = data("edtdata_final");
    form->addRow(QStringLiteral("Data Inicial"), edtdata_inicial);
    form->addRow(QStringLiteral("Data Final"), edtdata_final);
    raiz->addLayout(form);
    auto* botoes = new QHBoxLayout;
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnsair->setObjectName(QStringLiteral("btnsair"));
    for (QPushButton* b : {btnfiltrar, btnlimpar, btnsair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { btnfiltrarClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    keys().setEnterAsTab(true);
}

// Each showing starts with blank dates and no period.
void Tfrmmov_ordem_servico_baixa_filtro::screenShown()
{
    btnlimparClick();
}

// Drops an accepted period as well as the texts, so closing the dialog afterwards applies no
// filter.
void Tfrmmov_ordem_servico_baixa_filtro::btnlimparClick()
{
    periodo.reset();
    edtdata_inicial->clear();
    edtdata_final->clear();
    edtdata_inicial->setFocus();
}

// Accepts the period only when ConferirPeriodoOrdemServico returns no refusal text. Otherwise the
// dialog stays open with the message shown.
void Tfrmmov_ordem_servico_baixa_filtro::btnfiltrarClick()
{
    // An empty masked box yields just the slashes, which do not parse, and neither does a day such
    // as 31/02. Both give an invalid QDate, which the check below receives as it is.
    const QDate inicial = QDate::fromString(edtdata_inicial->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate final = QDate::fromString(edtdata_final->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QString recusa = ConferirPeriodoOrdemServico(inicial, final);
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        // An unreadable first date gets the focus. If it is readable, the final date is taken as
        // the one to correct, which also covers two valid dates refused as a range.
        QLineEdit* campo = inicial.isValid() ? edtdata_final : edtdata_inicial;
        campo->setFocus();
        campo->selectAll();
        return;
    }
    // The one place that sets the period, so the caller can take a filled value as the user's
    // acceptance. It must be set before the window closes.
    periodo = PeriodoEmissaoOrdemServico{inicial, final};
    close();
}
