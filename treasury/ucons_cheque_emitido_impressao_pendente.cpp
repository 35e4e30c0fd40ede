/*
 * Shows the cheques of one account that are still to be printed, and prints the marked ones one at
 * a time. cheques_ is the working list: marking, sorting and renaming change it, and mostrar
 * redraws the grid from it, so a grid row is also an index into cheques_. The account must be set
 * before carregar can read anything, either by definirConta directly or through the account choice
 * in screenShown. carregar reads the database again, which drops marks, payee changes and sorting
 * that exist only in memory.
 */
#include "treasury/ucons_cheque_emitido_impressao_pendente.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/uconsulta.h"
#include "frames/uprogresso.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "treasury/campos_tesouraria.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values are the model's column numbers. The header labels, the texts built in mostrar and the
// cases in ordenar must keep this order.
enum ColunaImpressao { Marca, Numero, NumeroCheque, Emissao, Vencimento, Valor, Observacao, Favorecido };

// The caption tells what the next click will do, not what the last one did.
const QString TextoDesmarcar = QStringLiteral("( F7 ) - Desmarcar Todos os Cheques Selecionados");
const QString TextoSelecionar = QStringLiteral("( F7 ) - Selecionar Todos os Cheques");

// An invalid date gives an empty cell.
QString dataImpressao(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

Tfrmcons_cheque_emitido_impressao_pendente::Impressora& Tfrmcons_cheque_emitido_impressao_pendente::impressora()
{
    return ImpressoraChequesEmitidos();
}

Tfrmcons_cheque_emitido_impressao_pendente::Tfrmcons_cheque_emitido_impressao_pendente(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_cheque_emitido_impressao_pendente"), parent)
{
    setWindowTitle(QStringLiteral("Consulta dos Cheques não Impressos da Conta Corrente..:  "));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    dbgrid = new QTableView(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    modelo = new QStandardItemModel(0, 8, dbgrid);
    modelo->setHorizontalHeaderLabels({"", "Número", "Nº Cheque", "Emissão", "Vencto", "Valor", "Observação",
                                       "Favorecido"});
    dbgrid->setModel(modelo);
    for (const auto& [coluna, largura] : {std::pair{Marca, 24}, {Numero, 70}, {NumeroCheque, 80}, {Emissao, 85},
                                          {Vencimento, 85}, {Valor, 100}, {Observacao, 220}, {Favorecido, 260}})
        dbgrid->setColumnWidth(coluna, largura);
    // With this policy Qt builds the context menu from the grid's own actions, so adding the
    // action is enough to show it.
    dbgrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* alterar = new QAction(QStringLiteral("Alterar o Nome do Favorecido..."), dbgrid);
    dbgrid->addAction(alterar);
    connect(alterar, &QAction::triggered, this, [this] { alterarFavorecido(); });
    connect(dbgrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { alternarMarca(i.row()); });
    connect(dbgrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenar(c); });
    raiz->addWidget(dbgrid, 1);
    auto* botoes = new QHBoxLayout;
    cbselecionar = new QCheckBox(TextoDesmarcar, this);
    cbselecionar->setObjectName(QStringLiteral("cbselecionar"));
    // clicked fires for the user's click but not for setChecked, so carregar can reset the box
    // without raising the confirmation.
    connect(cbselecionar, &QCheckBox::clicked, this, [this] { cbselecionarClick(); });
    botoes->addWidget(cbselecionar);
    botoes->addStretch();
    const auto botao = [this, botoes](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    btnimprimir = botao(QStringLiteral("&Imprimir"), "btnimprimir");
    btnlimpar = botao(QStringLiteral("&Limpar"), "btnlimpar");
    btnSair = botao(QStringLiteral("&Sair"), "btnSair");
    raiz->addLayout(botoes);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { carregar(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // setChecked does not emit clicked, so the key flips the box and then calls the handler
    // itself.
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] {
                          cbselecionar->setChecked(!cbselecionar->isChecked());
                          cbselecionarClick();
                      }});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { alterarFavorecido(); }, false, dbgrid});
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { reject(); }, false, dbgrid});
    // Without a current cell the row is -1, which alternarMarca ignores.
    keys().addAction({Qt::Key_Space, Qt::NoModifier, [this] { alternarMarca(dbgrid->currentIndex().row()); }, false,
                      dbgrid});
    // The empty handler gives Ctrl+Delete no effect on the list.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    resize(980, 520);
}

void Tfrmcons_cheque_emitido_impressao_pendente::screenShown()
{
    // The flag is copied and cleared before the chooser opens, so one request asks for an account
    // only once. When it was not set, the account is left to a call of definirConta.
    const bool escolher = PermiteNovoCadastro;
    PermiteNovoCadastro = false;
    if (!escolher)
        return;
    QString descricao;
    const int conta = EscolherContaDaLista(windowTitle(), descricao);
    // A result of 0 or less keeps the screen without a new account.
    if (conta > 0)
        definirConta(conta, descricao);
}

void Tfrmcons_cheque_emitido_impressao_pendente::definirConta(int conta, const QString& descricao)
{
    // Stored before carregar, which reads conta_ to know whose cheques to fetch.
    conta_ = conta;
    setWindowTitle(QStringLiteral("Consulta dos Cheques não Impressos da Conta Corrente..:  %1 ( %2 )")
                       .arg(descricao)
                       .arg(conta));
    carregar();
}

void Tfrmcons_cheque_emitido_impressao_pendente::carregar()
{
    // Emptied first, so without an account the grid is cleared instead of keeping old rows.
    cheques_.clear();
    if (conta_ > 0) {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        cheques_ = ChequesEmitidosNaoImpressos(tr, conta_);
        tr.commit();
    }
    // This only chooses which header is coloured. No sort runs here, so the rows stay in the order
    // the query returned them.
    ordem_ = NumeroCheque;
    cbselecionar->setChecked(false);
    cbselecionar->setText(TextoDesmarcar);
    mostrar();
    dbgrid->setFocus();
    // mostrar only restores a row that was already current, so the first load needs its starting
    // row set here.
    if (modelo->rowCount() > 0)
        dbgrid->setCurrentIndex(modelo->index(0, Numero));
}

// Rebuilds the grid from cheques_ and must follow any change to that list, since the model holds
// only copied texts.
void Tfrmcons_cheque_emitido_impressao_pendente::mostrar()
{
    // Read before the rows are removed, because removal loses the current index.
    const int atual = dbgrid->currentIndex().row();
    modelo->removeRows(0, modelo->rowCount());
    for (const ChequeAImprimir& c : cheques_) {
        QList<QStandardItem*> linha;
        for (const QString& texto :
             {c.marcado ? QStringLiteral("✔") : QString(), QString::number(c.numero), QString::number(c.numeroCheque),
              dataImpressao(c.emissao), dataImpressao(c.vencimento), os::formatNumber(c.valor, 2), c.observacao,
              c.favorecido})
            linha << new QStandardItem(texto);
        linha[Valor]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        modelo->appendRow(linha);
    }
    // An empty QVariant takes the colour off the other headers, and an ordem_ of -1 leaves none
    // coloured.
    for (int c = 0; c < modelo->columnCount(); ++c)
        modelo->setHeaderData(c, Qt::Horizontal, c == ordem_ ? QColor(Qt::blue) : QVariant(), Qt::ForegroundRole);
    // The position is restored, not the cheque: after a sort, row 4 is current again even if
    // another cheque now stands there.
    if (atual >= 0 && atual < modelo->rowCount())
        dbgrid->setCurrentIndex(modelo->index(atual, Numero));
}

// The bounds check covers the -1 of an empty selection, and a line without a positive number
// cannot be marked.
void Tfrmcons_cheque_emitido_impressao_pendente::alternarMarca(int linha)
{
    if (linha < 0 || linha >= cheques_.size() || cheques_[linha].numero <= 0)
        return;
    cheques_[linha].marcado = !cheques_[linha].marcado;
    mostrar();
}

void Tfrmcons_cheque_emitido_impressao_pendente::cbselecionarClick()
{
    // The box has already changed state when this runs. Ticking it therefore means unmark all, and
    // unticking it means mark all.
    const bool desmarcar = cbselecionar->isChecked();
    if (!Confirmar(desmarcar ? QStringLiteral("Desejas Desmarcar Todos os Cheques Selecionados ?")
                             : QStringLiteral("Desejas Selecionar Todos os Cheques ?")))
        return;
    for (ChequeAImprimir& c : cheques_)
        c.marcado = !desmarcar;
    cbselecionar->setText(desmarcar ? TextoSelecionar : TextoDesmarcar);
    mostrar();
}

void Tfrmcons_cheque_emitido_impressao_pendente::alterarFavorecido()
{
    const int linha = dbgrid->currentIndex().row();
    if (linha < 0 || linha >= cheques_.size() || cheques_[linha].numero <= 0)
        return;
    // MostrarConsulta takes its label and mode from these globals and hands the typed name back in
    // TextoPesquisa. The name is copied out before the text is cleared, so it does not leak into
    // the next lookup.
    RotuloPesquisa = QStringLiteral("Nome do Favorecido");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa.clear();
    const bool informado = MostrarConsulta();
    const QString nome = informado ? TextoPesquisa.trimmed() : QString();
    TextoPesquisa.clear();
    if (nome.isEmpty())
        return;
    // Keeps at most 70 characters, and only in memory: the name goes along when the cheque is
    // printed, and a reload before that discards it.
    cheques_[linha].favorecido = nome.left(70);
    mostrar();
}

void Tfrmcons_cheque_emitido_impressao_pendente::ordenar(int coluna)
{
    // Equal amounts fall back to the cheque number: two cheques of 100.00 numbered 12 and 9 come
    // out as 9, 12.
    const auto porValor = [](const ChequeAImprimir& a, const ChequeAImprimir& b) {
        return std::tie(a.valor, a.numeroCheque) < std::tie(b.valor, b.numeroCheque);
    };
    // The sorts are stable, so ties keep their previous order. Sorting by number and then by due
    // date leaves cheques due on the same day in number order.
    switch (coluna) {
    case NumeroCheque:
        std::stable_sort(cheques_.begin(), cheques_.end(),
                         [](const auto& a, const auto& b) { return a.numeroCheque < b.numeroCheque; });
        break;
    case Emissao:
        std::stable_sort(cheques_.begin(), cheques_.end(),
                         [](const auto& a, const auto& b) { return a.emissao < b.emissao; });
        break;
    case Vencimento:
        std::stable_sort(cheques_.begin(), cheques_.end(),
                         [](const auto& a, const auto& b) { return a.vencimento < b.vencimento; });
        break;
    case Valor:
        std::stable_sort(cheques_.begin(), cheques_.end(), porValor);
        break;
    // A column without a sort leaves the rows as they are and removes the header colour.
    default:
        ordem_ = -1;
        mostrar();
        return;
    }
    ordem_ = coluna;
    mostrar();
}

void Tfrmcons_cheque_emitido_impressao_pendente::btnimprimirClick()
{
    TituloTelaAtiva = windowTitle();
    const QString cidade = ParsisEmpresaAtual().texto(parsis::Coluna::CIDADE);
    if (cheques_.isEmpty() || ParsisEmpresaAtual().texto(parsis::Coluna::MODELO_IMPRESSORA_CHEQUE).isEmpty()) {
        MensagemAtencao(QStringLiteral("Não Existem Cheques Selecionados ou Modelo de Impressora não Cadastrada. "
                                       "Verifique..."));
        carregar();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Imprimir os Cheques Selecionados ?"))) {
        carregar();
        return;
    }
    // Names the user changed, to be told in the history with the cheque printed.
    QHash<int, QString> nomesLidos;
    {
        // This short transaction ends before printing starts. It reads the stored payee names
        // again, because cheques_ may already hold the changed ones.
        db::Transaction tr(dm->Interbase, db::readCommitted());
        for (const ChequeAImprimir& c : ChequesEmitidosNaoImpressos(tr, conta_))
            nomesLidos.insert(c.numero, c.favorecido);
        tr.commit();
    }
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo os Cheques. Aguarde..."));
    // The pointer is tested because the progress bar may no longer exist.
    const auto fecharBarra = [] {
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
    };
    int falhas = 0;
    bool abortado = false;
    // The loop runs on a copy, so c stays valid and the indexes stay fixed even if cheques_
    // changes while a dialog is open.
    const QList<ChequeAImprimir> lista = cheques_;
    for (int i = 0; i < lista.size() && !abortado; ++i) {
        const ChequeAImprimir& c = lista[i];
        if (!c.marcado)
            continue;
        // Held while it prints and committed only once printed: another
        // station cannot print it meanwhile, and a run that stops before
        // printing leaves it on the list.
        if (ImprimirChequeEmitidoUmaVez(dm->Interbase, c, cidade) == ImpressaoChequeEmitido::Impresso) {
            const QString lido = nomesLidos.value(c.numero);
            // Filled only with the fields used for the reference text in the log.
            ChequeEmitido emitido;
            emitido.numero = c.numero;
            emitido.numeroCheque = c.numeroCheque;
            emitido.vencimento = c.vencimento;
            GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("Impressão ") + ReferenciaLogChequeEmitido(emitido),
                             QStringLiteral("Alteração"),
                             c.favorecido != lido ? QStringLiteral("Favorecido alterado de %1 para %2").arg(lido, c.favorecido)
                                                  : QString());
        } else {
            // Any result other than Impresso counts as a failure, and the run goes on to the next
            // cheque.
            ++falhas;
        }
        // The size test comes first so that the last item does not read past the end. Refusing
        // ends the loop, but cheques already printed stay printed, since each was committed on its
        // own.
        if (i + 1 < lista.size() && lista[i + 1].marcado
            && !Confirmar(QStringLiteral("Deseja Imprimir o Próximo Cheque ?"))) {
            fecharBarra();
            MensagemAtencao(QStringLiteral("Procedimento Abortado."));
            abortado = true;
        }
    }
    fecharBarra();
    if (falhas > 0)
        MensagemAtencao(QStringLiteral("%1 Cheque(s) não foram impressos e continuam na lista. Verifique...").arg(falhas));
    // Reads the list again, so printed cheques drop out and the failed ones remain.
    carregar();
    // The zero timer closes the window from the event loop, after this handler has returned.
    if (abortado)
        QTimer::singleShot(0, this, &QDialog::reject);
}
