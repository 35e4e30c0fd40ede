/*
 * Runs the entry screen for warranty terms, which are identified by company, reference and serial
 * number and carry a grid of occurrences. A stored term is read into a TermoGarantia, spread over
 * the editors by mostrarTermo, gathered again by termoNaTela and written by Gravar, which tells an
 * insert from an update by comparing the key on screen with chaveArmazenada_ and hands over lido_,
 * the copy last read. Leaving a field reaches its check through eventFilter, while the F4 lookups
 * exchange search text and chosen codes with other forms through shared globals such as
 * TextoPesquisa and CodigoSelecionado. The term is stored before the user goes into the grid,
 * because occurrences are saved under its key. Reads go through the long-lived trgeral, and Gravar
 * writes in a short transaction of its own.
 */
#include "sales/umov_termo_garantia.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/datasource.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Text that is not a full calendar date gives an invalid QDate instead of an error: a blank mask,
// "12/05/" and "31/02/2024" all come back invalid, so callers test isValid().
QDate dataDoCampoTermo(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// An invalid date empties the editor, which makes this the counterpart of dataDoCampoTermo: what
// that one reads as invalid is shown as blank here.
void mostrarDataTermo(QLineEdit* e, const QDate& d)
{
    e->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// Tells an empty field (nullopt) from a typed zero (0). Text that is not a plain number, or is too
// large for an int, also gives nullopt.
std::optional<int> inteiroDoCampoTermo(const QLineEdit* e)
{
    bool ok = false;
    // The leading zero leaves the value alone, "0012" still giving 12, but turns a sign into an
    // error: "-5" becomes "0-5" and fails to convert. An empty text would convert to 0, hence the
    // separate test for it below.
    const int v = (QStringLiteral("0") + e->text().trimmed()).toInt(&ok);
    if (!ok || e->text().trimmed().isEmpty())
        return std::nullopt;
    return v;
}

// A missing value becomes an empty text while a stored 0 shows as "0", so inteiroDoCampoTermo
// reads the same optional back from the editor.
QString textoOpcionalTermo(const std::optional<int>& v)
{
    return v ? QString::number(*v) : QString();
}

// Reads the series that a lookup left in the shared SerieDocumento. An empty text counts as 0, and
// so does one that is not a number.
int serieDocumentoTermo()
{
    bool ok = false;
    const int serie = (QStringLiteral("0") + SerieDocumento.trimmed()).toInt(&ok);
    return ok ? serie : 0;
}

int serieNotaPadraoTermo()
{
    return ParsisEmpresaAtual().inteiro(parsis::Coluna::NOTA_SERIE);
}

} // namespace

Tfrmmov_termo_garantia::Tfrmmov_termo_garantia(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_termo_garantia"), parent)
{
    setWindowTitle(QStringLiteral("Termo de Garantia..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // The screen keeps the series in serieNota_ as well as in the shared SerieDocumento. lerNota
    // and produtoSaida query with serieNota_, so another form changing the shared one does not
    // move this screen to a different invoice.
    serieNota_ = serieNotaPadraoTermo();
    SerieDocumento = QString::number(serieNota_);
    // This transaction stays open for the screen's reads. postarOcorrencia and excluirOcorrencia
    // commit it, which is why the reading methods call ensureActive before they query.
    trgeral = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    trgeral->start();

    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    raiz->addLayout(grade);
    // Creates a label and the editor under it: linha is the label's grid row and linha + 1 the
    // editor's, so successive groups of fields start at 0, 2, 4 and so on. A tamanho of 0 sets no
    // length limit, as used for the masked and read-only fields.
    const auto campo = [this, grade](const QString& nome, const QString& rotulo, int linha, int coluna, int largura,
                                     int tamanho, bool somenteLeitura = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        // Read-only fields take no focus and get no event filter, so the tab order skips them and
        // eventFilter does no work for them. Their content comes from code alone.
        if (somenteLeitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        } else {
            e->installEventFilter(this);
            // Typed letters come out in capitals.
            connect(e, &QLineEdit::textEdited, e, [e](const QString& texto) {
                // setText sends the cursor to the end, so its position is saved and put back to
                // let the user type in the middle of a word. setText does not emit textEdited, so
                // this does not call itself again.
                if (texto != texto.toUpper()) {
                    const int cursor = e->cursorPosition();
                    e->setText(texto.toUpper());
                    e->setCursorPosition(cursor);
                }
            });
        }
        grade->addWidget(new QLabel(rotulo, this), linha, coluna, 1, largura);
        grade->addWidget(e, linha + 1, coluna, 1, largura);
        return e;
    };
    // The digit limit keeps the number inside an int: the longest field takes 9 digits, at most
    // 999999999, below the limit of 2147483647. The validator is a child of the editor and is
    // freed with it.
    const auto numerico = [](QLineEdit* e, int digitos) {
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digitos)), e));
        e->setAlignment(Qt::AlignRight);
    };
    // With this mask the slashes stay in the text of a blank field, so emptiness has to be judged
    // by the digits or by an invalid date, not by isEmpty().
    const auto data = [](QLineEdit* e) { e->setInputMask(QStringLiteral("99/99/9999;_")); };
    edtreferencia = campo(QStringLiteral("edtreferencia"), QStringLiteral("Referência"), 0, 0, 2, 18);
    edtnumero_serie = campo(QStringLiteral("edtnumero_serie"), QStringLiteral("Número Série"), 0, 2, 1, 8);
    numerico(edtnumero_serie, 8);
    edtnumero_nota_fiscal = campo(QStringLiteral("edtnumero_nota_fiscal"), QStringLiteral("Nota Fiscal"), 0, 3, 1, 9);
    numerico(edtnumero_nota_fiscal, 9);
    auto* navegacao = new QHBoxLayout;
    btnAnterior = new QToolButton(this);
    btnAnterior->setText(QStringLiteral("<"));
    btnAnterior->setToolTip(QStringLiteral("Vai para o registro anterior"));
    btnConsultar = new QToolButton(this);
    btnConsultar->setText(QStringLiteral("="));
    btnConsultar->setToolTip(QStringLiteral("Abre tela de consulta"));
    btnProximo = new QToolButton(this);
    btnProximo->setText(QStringLiteral(">"));
    btnProximo->setToolTip(QStringLiteral("Vai para o próximo registro"));
    // These buttons take no focus, so clicking one leaves the cursor in the current editor and the
    // check run on leaving that field does not start before navegar.
    for (QToolButton* b : {btnAnterior, btnConsultar, btnProximo}) {
        b->setFocusPolicy(Qt::NoFocus);
        navegacao->addWidget(b);
    }
    navegacao->addStretch();
    grade->addLayout(navegacao, 1, 4, 1, 2);
    edtrevendedora = campo(QStringLiteral("edtrevendedora"), QStringLiteral("Revendedora"), 2, 0, 1, 8);
    numerico(edtrevendedora, 8);
    edtnome_revendedora = campo(QStringLiteral("edtnome_revendedora"),
                                QStringLiteral("Razão Social / Nome da Revendedora"), 2, 1, 3, 0, true);
    edtdata_emissao = campo(QStringLiteral("edtdata_emissao"), QStringLiteral("Data Emissão"), 2, 4, 1, 0);
    data(edtdata_emissao);
    edtdata_fabricacao = campo(QStringLiteral("edtdata_fabricacao"), QStringLiteral("Data Fabricação"), 2, 5, 1, 0);
    data(edtdata_fabricacao);
    edtdata_garantia = campo(QStringLiteral("edtdata_garantia"), QStringLiteral("Data Garantia"), 2, 6, 1, 0, true);
    edtendereco_revendedora =
        campo(QStringLiteral("edtendereco_revendedora"), QStringLiteral("Endereço"), 4, 0, 4, 0, true);
    edtcidade_revendedora = campo(QStringLiteral("edtcidade_revendedora"), QStringLiteral("Cidade"), 4, 4, 3, 0, true);
    edtproduto = campo(QStringLiteral("edtproduto"), QStringLiteral("Produto"), 6, 0, 1, 8);
    numerico(edtproduto, 8);
    edtdescricao_produto =
        campo(QStringLiteral("edtdescricao_produto"), QStringLiteral("Descrição do Produto"), 6, 1, 4, 0, true);
    edtnota_fiscal_revenda = campo(QStringLiteral("edtnota_fiscal_revenda"), QStringLiteral("N.F. Revenda"), 6, 5, 1, 8);
    numerico(edtnota_fiscal_revenda, 8);
    edtemissao_revenda = campo(QStringLiteral("edtemissao_revenda"), QStringLiteral("Emissão Revenda"), 6, 6, 1, 0);
    data(edtemissao_revenda);
    edtnome_consumidor = campo(QStringLiteral("edtnome_consumidor"), QStringLiteral("Nome do Consumidor"), 8, 0, 4, 50);
    edtendereco_consumidor =
        campo(QStringLiteral("edtendereco_consumidor"), QStringLiteral("Endereço do Consumidor"), 8, 4, 3, 50);
    edtcep_consumidor = campo(QStringLiteral("edtcep_consumidor"), QStringLiteral("Cep"), 10, 0, 1, 0);
    edtcep_consumidor->setInputMask(QStringLiteral("99.999-999;_"));
    edtcidade_consumidor = campo(QStringLiteral("edtcidade_consumidor"), QStringLiteral("Cidade"), 10, 1, 3, 50);
    edtestado_consumidor = campo(QStringLiteral("edtestado_consumidor"), QStringLiteral("UF"), 10, 4, 1, 2);
    edtcnpj_cpf_consumidor =
        campo(QStringLiteral("edtcnpj_cpf_consumidor"), QStringLiteral("CNPJ / CPF"), 12, 0, 2, 18);
    edtie_rg_consumidor = campo(QStringLiteral("edtie_rg_consumidor"), QStringLiteral("Insc. Est. / RG"), 12, 2, 2, 18);
    edtfone_consumidor = campo(QStringLiteral("edtfone_consumidor"), QStringLiteral("Fone"), 12, 4, 2, 0);
    edtfone_consumidor->setInputMask(QStringLiteral("(999)9999-9999;_"));

    RxDBGrid1 = new QTableWidget(0, 3, this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Emissão"), QStringLiteral("Recall"), QStringLiteral("Descrição da Ocorrência")});
    RxDBGrid1->verticalHeader()->hide();
    RxDBGrid1->setColumnWidth(0, 90);
    RxDBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    RxDBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    RxDBGrid1->installEventFilter(this);
    RxDBGrid1->setMinimumHeight(150);
    raiz->addWidget(RxDBGrid1, 1);
    connect(RxDBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // While carregarOcorrencias fills the rows, changes come from code and must not mark a row
        // as edited.
        if (carregando_)
            return;
        // Marks the row as having something to store; it is posted when the current cell moves to
        // another row.
        linhaEditada_ = item->row();
        const QString texto = item->text();
        if (item->column() == 0) {
            const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
            bool digitos = false;
            for (QChar c : texto)
                digitos = digitos || c.isDigit();
            // An unreadable date empties the cell. The warning appears if at least one digit was
            // typed: "31/02/2024" is reported, while "abc" is wiped without a word.
            if (!d.isValid() && !texto.trimmed().isEmpty()) {
                // Changing the item emits itemChanged again, so the signals are held back until
                // this block ends.
                const QSignalBlocker bloqueio(RxDBGrid1);
                item->setText(QString());
                if (digitos)
                    MensagemAtencao(QStringLiteral("Data de Emissão não informada ou inválido. Verifique...") + texto);
            }
        } else if (item->column() == 2 && texto != texto.toUpper()) {
            const QSignalBlocker bloqueio(RxDBGrid1);
            item->setText(texto.toUpper().left(50));
        }
    });
    // Told after the focus events, so a FocusIn still sees where the focus was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) { foco_ = agora; });
    // Moving to another row posts the row being left, provided it was edited. After typing in row
    // 2, going to row 3 gives anterior 2, equal to linhaEditada_, and row 2 is stored; moving
    // between columns of row 2 stores nothing yet.
    connect(RxDBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        if (anterior != linha && anterior == linhaEditada_ && anterior >= 0)
            postarOcorrencia(anterior);
    });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    const auto botao = [this, botoes](const QString& texto, const QString& nome) {
        return BotoesReceber(this, botoes, {{texto, nome}})[0];
    };
    btnGravar = botao(QStringLiteral("Gravar"), QStringLiteral("btnGravar"));
    btnTermo = botao(QStringLiteral("&Termo"), QStringLiteral("btnTermo"));
    btnFicha = botao(QStringLiteral("&Ficha"), QStringLiteral("btnFicha"));
    btnExcluir = botao(QStringLiteral("Excluir"), QStringLiteral("btnExcluir"));
    btnLimpar = botao(QStringLiteral("Limpar"), QStringLiteral("btnLimpar"));
    btnSair = botao(QStringLiteral("Sair"), QStringLiteral("btnSair"));
    raiz->addLayout(botoes);

    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { Gravar(true); }, btnGravar, Qt::Key_F10, true, true, {}});
    // Started by the user, this saves the term before printing. Started by the program it skips
    // the save, in line with Gravar, which calls btnTermoClick(false) once its own save is done.
    declareAction(QStringLiteral("termo"), {[this](ui::Trigger t) { btnTermoClick(t != ui::Trigger::Program); }, btnTermo});
    declareAction(QStringLiteral("ficha"), {[this](ui::Trigger t) { btnFichaClick(t != ui::Trigger::Program); }, btnFicha});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { btnExcluirClick(); }, btnExcluir, Qt::Key_F6, true, false, {}});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnLimparClick(); }, btnLimpar, Qt::Key_F5, true, false, {}});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btnAnterior, &QToolButton::clicked, this, [this] { navegar(-1); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { navegar(1); });
    connect(btnConsultar, &QToolButton::clicked, this, [this] { navegar(0); });
    // F7, F8 and F9 act from the serial number field and do the same as the three tool buttons:
    // -1, 1 and 0 are the direction handed to navegar.
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { navegar(-1); }, false, edtnumero_serie});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { navegar(1); }, false, edtnumero_serie});
    keys().addAction({Qt::Key_F9, Qt::NoModifier, [this] { navegar(0); }, false, edtnumero_serie});
    keys().addAction({Qt::Key_F1, Qt::NoModifier, [this] { abrir(QStringLiteral("Tfrmajuda_tecla_funcao")); }, false, {}});
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] { abrir(QStringLiteral("Tfrmcons_historico_cliente")); }, false, {}});
    // Ctrl+Delete in the grid is bound to an empty action, so it does nothing here. Deleting an
    // occurrence goes through the plain Delete key in eventFilter.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, RxDBGrid1});
    // Enter acts as Tab in the occurrences; on an empty recall it goes to "Gravar".
    AoEnterNaGrade(this, RxDBGrid1, [this] {
        const int linha = RxDBGrid1->currentRow();
        const int coluna = RxDBGrid1->currentColumn();
        const QTableWidgetItem* recall = RxDBGrid1->item(linha, 1);
        if (coluna == 1 && (!recall || recall->text().trimmed().isEmpty())) {
            btnGravar->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Past the last column Enter goes to the first cell of the next row, and that change of
        // row posts the edited one. The last row has no next row to move to, so it is posted
        // directly.
        if (coluna < 2)
            RxDBGrid1->setCurrentCell(linha, coluna + 1);
        else if (linha + 1 < RxDBGrid1->rowCount())
            RxDBGrid1->setCurrentCell(linha + 1, 0);
        else
            postarOcorrencia(linha);
    });
    keys().addAction({Qt::Key_Up, Qt::NoModifier,
                      [this] {
                          // From the first cell of the first row, Up leaves the grid for the phone
                          // field. In the other columns of the first row it does nothing.
                          const int linha = RxDBGrid1->currentRow();
                          if (linha <= 0 && RxDBGrid1->currentColumn() <= 0)
                              edtfone_consumidor->setFocus(Qt::OtherFocusReason);
                          else if (linha > 0)
                              RxDBGrid1->setCurrentCell(linha - 1, RxDBGrid1->currentColumn());
                      },
                      false, RxDBGrid1});

    // F4: the field's lookup; F3: its register.
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] {
                          // The lookup takes its settings from shared globals and answers in them
                          // too, so they are filled before abrir and read right after it.
                          // TextoPesquisa plays both parts here: the typed reference goes in and
                          // the chosen one comes back.
                          IndicePesquisaNome = QStringLiteral("IDXDESCRICAO_REFERENCIA");
                          ModoPesquisa = QStringLiteral("n");
                          TextoPesquisa = edtreferencia->text();
                          CodigoSelecionado = 0;
                          abrir(QStringLiteral("Tfrmcons_referencia"));
                          // Cleared so that the index chosen for this lookup does not carry over
                          // to the next form that reads the global.
                          IndicePesquisaNome.clear();
                          const QString ref = TextoPesquisa.trimmed();
                          // A text longer than the 18 characters of the field is not taken. The
                          // check is called by hand because setText causes no loss of focus.
                          if (!ref.isEmpty() && ref.size() <= 18) {
                              edtreferencia->setText(ref);
                              referenciaSaida();
                          }
                      },
                      false, edtreferencia});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { abrir(QStringLiteral("Tfrmcad_referencia")); }, false, edtreferencia});
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] {
                          TextoPesquisa.clear();
                          // Zero means that nothing was chosen, so a code left by an earlier
                          // lookup must be wiped before the form opens.
                          CodigoSelecionado = 0;
                          abrir(QStringLiteral("Tfrmcons_termo_garantia"));
                          // The mode follows whether the term is stored.
                          if (CodigoSelecionado != 0)
                              CarregarTermo(TextoPesquisa, CodigoSelecionado);
                          edtnumero_serie->selectAll();
                      },
                      false, edtnumero_serie});
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] {
                          TextoPesquisa.clear();
                          CodigoSelecionado = 0;
                          abrir(QStringLiteral("Tfrmcons_nota_fiscal_venda"));
                          if (CodigoSelecionado != 0) {
                              // The lookup answers the chosen invoice's series too.
                              serieNota_ = serieDocumentoTermo();
                              // lerNota searches by serieNota_, so the series is set before this
                              // point. An invoice that cannot be read in it is taken off the field
                              // again. The reseller data is filled in later, by notaFiscalSaida,
                              // when the user leaves the field.
                              edtnumero_nota_fiscal->setText(QString::number(CodigoSelecionado));
                              if (!lerNota(CodigoSelecionado))
                                  edtnumero_nota_fiscal->clear();
                          }
                      },
                      false, edtnumero_nota_fiscal});
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] {
                          TextoPesquisa.clear();
                          CodigoSelecionado = 0;
                          const auto nota = inteiroDoCampoTermo(edtnumero_nota_fiscal);
                          // With an invoice that exists, the choice is made among that invoice's
                          // products, its number travelling in NumeroDocumento. Without one, the
                          // general product lookup opens and its answer still passes through
                          // produtoSaida.
                          if (nota && lerNota(*nota)) {
                              NumeroDocumento = *nota;
                              abrir(QStringLiteral("Tfrmcons_nota_fiscal_venda_produto"));
                              if (CodigoSelecionado != 0) {
                                  edtproduto->setText(QString::number(CodigoSelecionado));
                                  edtdescricao_produto->setText(TextoPesquisa);
                              }
                              // Returns even when nothing was chosen, so closing the invoice's
                              // product list does not open the general lookup.
                              return;
                          }
                          FiltroPesquisa.limpar();
                          IndicePesquisaNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
                          IndicePesquisaAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
                          abrir(QStringLiteral("Tfrmcons_produto"));
                          IndicePesquisaNome.clear();
                          IndicePesquisaAlternativo.clear();
                          if (CodigoSelecionado != 0) {
                              edtproduto->setText(QString::number(CodigoSelecionado));
                              produtoSaida();
                          }
                      },
                      false, edtproduto});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { abrir(QStringLiteral("Tfrmcad_produto")); }, false, edtproduto});
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] {
                          FiltroPesquisa.limpar();
                          CodigoSelecionado = 0;
                          IndicePesquisaNome = QStringLiteral("IDXNOME_CLIENTE");
                          abrir(QStringLiteral("Tfrmcons_cliente"));
                          IndicePesquisaNome.clear();
                          if (CodigoSelecionado != 0) {
                              edtrevendedora->setText(QString::number(CodigoSelecionado));
                              revendedoraSaida();
                          }
                      },
                      false, edtrevendedora});
    keys().addAction({Qt::Key_F3, Qt::NoModifier,
                      [this] {
                          ClienteAtual = 0;
                          abrir(QStringLiteral("Tfrmcad_cliente"));
                      },
                      false, edtrevendedora});
    keys().addAction({Qt::Key_F4, Qt::NoModifier,
                      [this] {
                          IndicePesquisaNome = QStringLiteral("IDXCIDADE_CEP");
                          ModoPesquisa = QStringLiteral("n");
                          TextoPesquisa.clear();
                          abrir(QStringLiteral("Tfrmcons_cep"));
                          IndicePesquisaNome.clear();
                          // This lookup answers with text, not a code, so it is TextoPesquisa that
                          // is cleared beforehand and tested afterwards.
                          if (!TextoPesquisa.isEmpty()) {
                              edtcep_consumidor->setText(TextoPesquisa);
                              cepSaida();
                          }
                      },
                      false, edtcep_consumidor});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { abrir(QStringLiteral("Tfrmcad_cep")); }, false, edtcep_consumidor});
    resize(1000, 640);
}

Tfrmmov_termo_garantia::~Tfrmmov_termo_garantia()
{
    // The focus moves while the fields go: this screen is no longer told.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Opens another form by class name and then restores the shared state this screen depends on. The
// active title is put back after any form; TelaAtual is set again after the classes whose name
// starts with "Tfrmcad_". The F4 handlers read the lookup's answer as soon as this returns.
void Tfrmmov_termo_garantia::abrir(const QString& classe)
{
    AbrirFormulario(classe, nullptr, true);
    TituloTelaAtiva = windowTitle();
    if (classe.startsWith(QLatin1String("Tfrmcad_")))
        TelaAtual = CodigoTelaSistema(objectName());
}

// With PermiteNovoCadastro set, the term lookup opens first. A chosen term is loaded, a request
// for a new one gives a blank screen, and neither of these closes the screen. The flag is cleared
// once used, so the next showing goes straight to the blank screen.
void Tfrmmov_termo_garantia::screenShown()
{
    if (PermiteNovoCadastro) {
        TextoPesquisa.clear();
        CodigoSelecionado = 0;
        abrir(QStringLiteral("Tfrmcons_termo_garantia"));
        PermiteNovoCadastro = false;
        if (CodigoSelecionado != 0) {
            if (!CarregarTermo(TextoPesquisa, CodigoSelecionado))
                btnLimparClick();
        } else if (NovoCadastroSolicitado) {
            btnLimparClick();
        } else {
            // The close is queued so that it runs from the event loop, after the handling of the
            // show event has finished.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
        return;
    }
    btnLimparClick();
}

// Ends the reading transaction if it is still open. A term saved by Gravar is not undone by this
// rollback, since it was committed in a transaction of its own.
void Tfrmmov_termo_garantia::screenClosing()
{
    if (trgeral->isActive())
        trgeral->rollback();
}

// Keeps the whole term in termo_ as well as showing it, so that members without an editor survive
// until termoNaTela starts from that copy. It leaves the grid alone: callers that change the key
// call carregarOcorrencias afterwards, because that method reads the key back from the editors.
void Tfrmmov_termo_garantia::mostrarTermo(const TermoGarantia& t)
{
    termo_ = t;
    edtreferencia->setText(t.referencia);
    edtnumero_serie->setText(t.numeroSerie > 0 ? QString::number(t.numeroSerie) : QString());
    edtnumero_nota_fiscal->setText(textoOpcionalTermo(t.numeroNotaFiscal));
    edtrevendedora->setText(textoOpcionalTermo(t.revendedora));
    edtnome_revendedora->setText(t.nomeRevendedora);
    edtendereco_revendedora->setText(t.enderecoRevendedora);
    edtcidade_revendedora->setText(t.cidadeRevendedora);
    mostrarDataTermo(edtdata_emissao, t.emissao);
    mostrarDataTermo(edtdata_fabricacao, t.fabricacao);
    mostrarDataTermo(edtdata_garantia, t.dataGarantia);
    edtproduto->setText(textoOpcionalTermo(t.produto));
    edtdescricao_produto->setText(t.descricaoProduto);
    edtnota_fiscal_revenda->setText(textoOpcionalTermo(t.notaFiscalRevenda));
    mostrarDataTermo(edtemissao_revenda, t.emissaoRevenda);
    edtnome_consumidor->setText(t.nomeConsumidor);
    edtendereco_consumidor->setText(t.enderecoConsumidor);
    edtcep_consumidor->setText(t.cepConsumidor);
    edtcidade_consumidor->setText(t.cidadeConsumidor);
    edtestado_consumidor->setText(t.estadoConsumidor);
    edtcnpj_cpf_consumidor->setText(t.cnpjCpfConsumidor);
    edtie_rg_consumidor->setText(t.ieRgConsumidor);
    edtfone_consumidor->setText(t.foneConsumidor);
    // The reseller and issue date can be edited only while the term has no invoice; otherwise they
    // come from it.
    habilitarRevenda(t.numeroNotaFiscal.value_or(0) <= 0);
}

// Builds the term as it stands on the screen without changing anything. It starts from termo_ and
// overwrites what the editors hold, so new editors must be added here as well as in mostrarTermo,
// or what is typed in them is lost on saving.
TermoGarantia Tfrmmov_termo_garantia::termoNaTela() const
{
    TermoGarantia t = termo_;
    t.empresa = EmpresaAtual;
    t.referencia = edtreferencia->text().trimmed();
    t.numeroSerie = inteiroDoCampoTermo(edtnumero_serie).value_or(0);
    t.numeroNotaFiscal = inteiroDoCampoTermo(edtnumero_nota_fiscal);
    // An invoice number of 0 counts as no invoice, and the series is then left empty too.
    if (t.numeroNotaFiscal.value_or(0) <= 0)
        t.numeroNotaFiscal.reset();
    // The invoice's series goes with it.
    t.serieNotaFiscal = t.numeroNotaFiscal ? std::optional<int>(serieNota_) : std::nullopt;
    t.revendedora = inteiroDoCampoTermo(edtrevendedora);
    t.nomeRevendedora = edtnome_revendedora->text();
    t.enderecoRevendedora = edtendereco_revendedora->text();
    t.cidadeRevendedora = edtcidade_revendedora->text();
    t.emissao = dataDoCampoTermo(edtdata_emissao);
    t.fabricacao = dataDoCampoTermo(edtdata_fabricacao);
    t.dataGarantia = dataDoCampoTermo(edtdata_garantia);
    t.produto = inteiroDoCampoTermo(edtproduto);
    t.descricaoProduto = edtdescricao_produto->text();
    t.notaFiscalRevenda = inteiroDoCampoTermo(edtnota_fiscal_revenda);
    t.emissaoRevenda = dataDoCampoTermo(edtemissao_revenda);
    t.nomeConsumidor = edtnome_consumidor->text().trimmed();
    t.enderecoConsumidor = edtendereco_consumidor->text().trimmed();
    // A blank postal code still reads as ".-", the fixed characters of its mask, and is stored as
    // an empty text. A partly filled one such as "12.3-" is kept as typed.
    t.cepConsumidor = edtcep_consumidor->text().remove(QLatin1Char('_')).trimmed() == QLatin1String(".-")
                          ? QString()
                          : edtcep_consumidor->text();
    t.cidadeConsumidor = edtcidade_consumidor->text().trimmed();
    t.estadoConsumidor = edtestado_consumidor->text().trimmed();
    t.cnpjCpfConsumidor = edtcnpj_cpf_consumidor->text().trimmed();
    t.ieRgConsumidor = edtie_rg_consumidor->text().trimmed();
    // Same care for the phone: a blank mask reads as "()-", which has no digits, and becomes an
    // empty text.
    t.foneConsumidor = ExtrairDigitos(edtfone_consumidor->text()).isEmpty() ? QString() : edtfone_consumidor->text();
    return t;
}

void Tfrmmov_termo_garantia::habilitarRevenda(bool habilitar)
{
    edtrevendedora->setEnabled(habilitar);
    edtdata_emissao->setEnabled(habilitar);
}

// Rebuilds the grid from the database for the key on screen, dropping whatever was not posted.
// Grid row i stands for ocorrencias_[i], and one extra row at the end is for a new entry: with 2
// stored occurrences, rows 0 and 1 are theirs and row 2 is the new one. Sorting or filtering the
// grid on its own would break this match, on which posting and deleting depend.
void Tfrmmov_termo_garantia::carregarOcorrencias()
{
    const TermoGarantia t = termoNaTela();
    trgeral->ensureActive();
    // Without a serial number there is no key to search by, so the list is emptied and just the
    // new row appears.
    ocorrencias_ = t.numeroSerie > 0 ? LerOcorrenciasTermo(*trgeral, EmpresaAtual, t.referencia, t.numeroSerie)
                                     : QList<OcorrenciaTermo>{};
    carregando_ = true;
    // An occurrence being typed is dropped, not stored, as the rows go.
    linhaEditada_ = -1;
    RxDBGrid1->setRowCount(0);
    for (const OcorrenciaTermo& o : std::as_const(ocorrencias_)) {
        const int r = RxDBGrid1->rowCount();
        RxDBGrid1->insertRow(r);
        RxDBGrid1->setItem(r, 0, new QTableWidgetItem(o.emissao.toString(QStringLiteral("dd/MM/yyyy"))));
        RxDBGrid1->setItem(r, 1, new QTableWidgetItem(textoOpcionalTermo(o.recall)));
        RxDBGrid1->setItem(r, 2, new QTableWidgetItem(o.descricao));
    }
    // The row of a new occurrence, dated today.
    const int r = RxDBGrid1->rowCount();
    RxDBGrid1->insertRow(r);
    RxDBGrid1->setItem(r, 0, new QTableWidgetItem(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy"))));
    RxDBGrid1->setItem(r, 1, new QTableWidgetItem());
    RxDBGrid1->setItem(r, 2, new QTableWidgetItem());
    carregando_ = false;
}

// Puts the screen into the state for a new term. The editors are emptied before
// carregarOcorrencias because it takes the key from them; in the opposite order the old term's
// occurrences would stay in the grid.
void Tfrmmov_termo_garantia::btnLimparClick()
{
    TermoGarantia t;
    t.empresa = EmpresaAtual;
    mostrarTermo(t);
    // With no stored key and no copy read, the next Gravar treats the term as an insert.
    chaveArmazenada_.reset();
    lido_.reset();
    serieNota_ = serieNotaPadraoTermo();
    SerieDocumento = QString::number(serieNota_);
    // 1 stands for a new term and 0 for a stored one; Gravar chooses the log status by it.
    ModoRegistro = 1;
    carregarOcorrencias();
    edtreferencia->setFocus(Qt::OtherFocusReason);
    edtreferencia->selectAll();
}

// Shows the stored term and returns true or, when the key is not on file, prepares a new term
// under that key and returns false. In the second case the other fields are emptied, so the key
// has to be typed before the rest.
bool Tfrmmov_termo_garantia::CarregarTermo(const QString& referencia, int numeroSerie)
{
    trgeral->ensureActive();
    const auto t = LerTermoGarantia(*trgeral, EmpresaAtual, referencia, numeroSerie);
    if (!t) {
        TermoGarantia novo;
        novo.empresa = EmpresaAtual;
        novo.referencia = referencia;
        novo.numeroSerie = numeroSerie;
        mostrarTermo(novo);
        chaveArmazenada_.reset();
        lido_.reset();
        ModoRegistro = 1;
        carregarOcorrencias();
        return false;
    }
    // Its invoice is read in the series it was stored with, kept by the screen:
    // a document opened meanwhile (the history) may change the shared series.
    serieNota_ = t->serieNotaFiscal.value_or(serieNotaPadraoTermo());
    SerieDocumento = QString::number(serieNota_);
    mostrarTermo(*t);
    // The key and the copy as read are kept apart from the editors. The user may change both the
    // key and the data afterwards, and Gravar needs the stored values for comparison.
    chaveArmazenada_ = qMakePair(t->referencia, t->numeroSerie);
    lido_ = t;
    ModoRegistro = 0;
    carregarOcorrencias();
    return true;
}

// Asks for a neighbouring serial number, starting from the reference and number on screen: -1 is
// the previous term, 1 the next, and 0 comes from the "=" button and F9. An answer of 0 or less
// leaves the screen as it is, and the cursor returns to the serial number in any case.
void Tfrmmov_termo_garantia::navegar(int direcao)
{
    trgeral->ensureActive();
    const int serie = NavegarTermoGarantia(*trgeral, EmpresaAtual, edtreferencia->text().trimmed(),
                                           inteiroDoCampoTermo(edtnumero_serie).value_or(0), direcao);
    if (serie > 0)
        CarregarTermo(edtreferencia->text().trimmed(), serie);
    if (serie > 0)
        ModoRegistro = 0;
    edtnumero_serie->setFocus(Qt::OtherFocusReason);
    edtnumero_serie->selectAll();
}

// Looks the typed reference up in the current company and replaces it with the stored text when
// found. The result also goes to CodigoDigitadoNoCampo, where nullopt says that it is not on file.
void Tfrmmov_termo_garantia::referenciaSaida()
{
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT REFERENCIA FROM REFERENCIA WHERE EMPRESA = :EMPRESA AND "
                                         "REFERENCIA = :REFERENCIA"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("REFERENCIA"), edtreferencia->text().trimmed().left(18));
    q.open();
    if (!q.isEmpty())
        edtreferencia->setText(q.field(0).asString());
    // A reference not on file is refused where it was typed (F3 registers it).
    CodigoDigitadoNoCampo(edtreferencia, nullptr, QStringLiteral("Referência"),
                          q.isEmpty() ? std::nullopt : std::optional<QString>(q.field(0).asString()));
}

// Leaving the serial number loads the term with that key or starts a new one under it. An empty
// number is searched as 0.
void Tfrmmov_termo_garantia::numeroSerieSaida()
{
    CarregarTermo(edtreferencia->text().trimmed(), inteiroDoCampoTermo(edtnumero_serie).value_or(0));
}

// Reads an invoice of the current company in the series serieNota_, or returns nullopt when there
// is none. The TermoGarantia returned is just a carrier: it holds the issue date, the reseller's
// code, name and address, and the city line, and the rest keeps its initial value.
std::optional<TermoGarantia> Tfrmmov_termo_garantia::lerNota(int numero)
{
    trgeral->ensureActive();
    // The outer join still returns an invoice whose client is not on file, with the name null.
    // COALESCE is needed because joining a null to a text gives null in SQL: a missing district
    // would otherwise wipe out the whole address.
    db::Query q(*trgeral, QStringLiteral(
                              "SELECT N.EMISSAO, N.CLIENTE, CL.NOME, COALESCE(CL.ENDERECO, '') || ' ' || "
                              "COALESCE(CL.BAIRRO, ''), COALESCE(CL.CEP, '') || ' ' || COALESCE(CL.CIDADE, '') || ' ' "
                              "|| COALESCE(CL.ESTADO, '') FROM NOTA N LEFT OUTER JOIN CLIENTE CL ON CL.EMPRESA = "
                              "N.EMPRESA AND CL.CADASTRO = N.CLIENTE WHERE N.EMPRESA = :EMPRESA AND N.SERIE = :SERIE "
                              "AND N.NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("SERIE"), serieNota_);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    TermoGarantia t;
    t.emissao = q.field(0).asDate();
    t.revendedora = q.field(1).isNull() ? std::nullopt : std::optional<int>(q.field(1).asInt());
    t.nomeRevendedora = q.field(2).asString();
    t.enderecoRevendedora = q.field(3).asString();
    t.cidadeRevendedora = q.field(4).asString();
    return t;
}

// Copies the reseller and issue date from the invoice and locks them. When the invoice is not
// found its number is cleared and the two fields are opened for typing, with their present content
// kept.
void Tfrmmov_termo_garantia::notaFiscalSaida()
{
    const auto nota = lerNota(inteiroDoCampoTermo(edtnumero_nota_fiscal).value_or(0));
    if (nota) {
        edtrevendedora->setText(textoOpcionalTermo(nota->revendedora));
        edtnome_revendedora->setText(nota->nomeRevendedora);
        mostrarDataTermo(edtdata_emissao, nota->emissao);
        edtendereco_revendedora->setText(nota->enderecoRevendedora);
        edtcidade_revendedora->setText(nota->cidadeRevendedora);
        habilitarRevenda(false);
    } else {
        edtnumero_nota_fiscal->clear();
        habilitarRevenda(true);
    }
    // Comes last because the warranty date may rest on the issue date just taken from the invoice.
    recalcularGarantia();
}

// Fills in the reseller's name, address and city from the client table. If the code is not on
// file, the three are cleared first, so they do not describe the previous reseller beside a
// refused code.
void Tfrmmov_termo_garantia::revendedoraSaida()
{
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT CADASTRO, NOME, COALESCE(ENDERECO, '') || ' ' || COALESCE(BAIRRO, ''), "
                                         "COALESCE(CEP, '') || ' ' || COALESCE(CIDADE, '') || ' ' || COALESCE(ESTADO, '') "
                                         "FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), inteiroDoCampoTermo(edtrevendedora).value_or(0));
    q.open();
    if (q.isEmpty()) {
        for (QLineEdit* e : {edtnome_revendedora, edtendereco_revendedora, edtcidade_revendedora})
            e->clear();
        // A reseller not on file is refused where it was typed (F3 registers it).
        CodigoDigitadoNoCampo(edtrevendedora, edtnome_revendedora, QStringLiteral("Revendedora"), std::nullopt);
        return;
    }
    edtnome_revendedora->setText(q.field(1).asString());
    edtendereco_revendedora->setText(q.field(2).asString());
    edtcidade_revendedora->setText(q.field(3).asString());
}

// Checks the product in one of two ways. With an invoice number on screen it must be among that
// invoice's items, and the description comes from the item. Without one it is sought in the
// product table, where the type and the INATIVO column decide.
void Tfrmmov_termo_garantia::produtoSaida()
{
    const int produto = inteiroDoCampoTermo(edtproduto).value_or(0);
    trgeral->ensureActive();
    const auto nota = inteiroDoCampoTermo(edtnumero_nota_fiscal);
    if (nota.value_or(0) > 0) {
        // With an invoice the product must be one of its items.
        db::Query q(*trgeral, QStringLiteral("SELECT FIRST 1 DESCRICAO FROM IT_NOTA WHERE EMPRESA = :EMPRESA AND "
                                             "SERIE = :SERIE AND NUMERO = :NUMERO AND PRODUTO = :PRODUTO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("SERIE"), serieNota_);
        q.setInt(QStringLiteral("NUMERO"), *nota);
        q.setInt(QStringLiteral("PRODUTO"), produto);
        q.open();
        if (q.isEmpty())
            recusarProduto(produto);
        else
            edtdescricao_produto->setText(q.field(0).asString());
        return;
    }
    db::Query q(*trgeral, QStringLiteral("SELECT DESCRICAO, TIPO_PRODUTO, INATIVO FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                         "AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), produto);
    q.open();
    // The product is accepted when TIPO_PRODUTO is "2" and INATIVO is "1". Any other row falls
    // through to a message and loses its code; an empty code or 0 with no row is cleared without
    // one.
    if (!q.isEmpty() && q.field(1).asString() == QLatin1String("2") && q.field(2).asString() == QLatin1String("1")) {
        edtdescricao_produto->setText(q.field(0).asString());
        return;
    }
    if (q.isEmpty() && produto > 0) {
        recusarProduto(produto);
        return;
    }
    if (!q.isEmpty()) {
        if (q.field(1).asString() == QLatin1String("1"))
            MensagemAtencao(QStringLiteral("O Item  ") + q.field(0).asString() +
                            QStringLiteral("\restá configurado somente como Material. Para utilizá-lo, configure-o "
                                           "para Produto."));
        else
            MensagemAtencao(QStringLiteral("O Item  ") + q.field(0).asString() + QStringLiteral("  está inativo."));
    }
    edtproduto->clear();
    edtdescricao_produto->clear();
}

// Turns down a product code after produtoSaida failed to find it. It queries trgeral without
// ensureActive, so it counts on the caller having done that. A code of 0 or less is cleared
// without a message.
void Tfrmmov_termo_garantia::recusarProduto(int produto)
{
    edtdescricao_produto->clear();
    const QString texto = edtproduto->text().trimmed();
    if (produto <= 0) {
        edtproduto->clear();
        return;
    }
    // A product on file that is not an item of the invoice is not taken
    // there; one not on file is not registered (F3 registers it). Either
    // stays as typed.
    db::Query q(*trgeral, QStringLiteral("SELECT 1 FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), produto);
    q.open();
    if (!q.isEmpty())
        RecusarCodigoDigitado(edtproduto, MensagemCodigoNaoAceito(QStringLiteral("Produto"), texto));
    else
        CodigoDigitadoNoCampo(edtproduto, edtdescricao_produto, QStringLiteral("Produto"), std::nullopt);
}

// Searches the postal code as written with its mask, for example "12.345-678". One that is not on
// file is accepted as it is, and the city and state already typed are kept.
void Tfrmmov_termo_garantia::cepSaida()
{
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT CADASTRO, CIDADE, ESTADO FROM CEP WHERE CADASTRO = :CADASTRO"));
    q.setString(QStringLiteral("CADASTRO"), edtcep_consumidor->text());
    q.open();
    if (q.isEmpty())
        return;
    edtcep_consumidor->setText(q.field(0).asString());
    edtcidade_consumidor->setText(q.field(1).asString());
    edtestado_consumidor->setText(q.field(2).asString());
}

// Tells the document by its number of digits once punctuation is removed: 11 is a CPF, 14 a CNPJ,
// and none means the field was left empty, which is allowed. The number is rewritten with its
// punctuation before its check digits are tested, so the user sees it formatted even when it is
// wrong. A CNPJ such as "00.000.000/0000-00" takes exactly the 18 characters the field allows.
bool Tfrmmov_termo_garantia::cnpjCpfSaida()
{
    const QString digitos = ExtrairDigitos(edtcnpj_cpf_consumidor->text());
    if (digitos.isEmpty())
        return true;
    // Leaving for "Sair" or "Limpar" shows nothing.
    const bool calado = btnSair->hasFocus() || btnLimpar->hasFocus();
    QString mensagem;
    if (digitos.size() == 11) {
        edtcnpj_cpf_consumidor->setText(FormatarCpf(digitos));
        if (!ValidarDigitoCpf(digitos))
            mensagem = QStringLiteral("C.P.F.  inválido.  Verifique...");
    } else if (digitos.size() == 14) {
        edtcnpj_cpf_consumidor->setText(FormatarCnpj(digitos));
        if (!ValidarDigitoCnpj(edtcnpj_cpf_consumidor->text()))
            mensagem = QStringLiteral("C.N.P.J.  inválido.  Verifique...");
    } else {
        if (!calado) {
            MensagemAtencao(QStringLiteral("C.N.P.J.  ou  C.P.F.  inválido.  Verifique..."));
            edtcnpj_cpf_consumidor->setFocus(Qt::OtherFocusReason);
            edtcnpj_cpf_consumidor->selectAll();
        }
        return calado;
    }
    if (!mensagem.isEmpty() && !calado) {
        MensagemAtencao(mensagem);
        edtcnpj_cpf_consumidor->setFocus(Qt::OtherFocusReason);
        edtcnpj_cpf_consumidor->selectAll();
    }
    return true;
}

// Works the warranty date out of the resale date and the issue date, passed in that order. When no
// date results, the one on screen stays. The field is read-only, so besides mostrarTermo this is
// what fills it.
void Tfrmmov_termo_garantia::recalcularGarantia()
{
    if (const auto d = DataGarantiaTermo(dataDoCampoTermo(edtemissao_revenda), dataDoCampoTermo(edtdata_emissao)))
        mostrarDataTermo(edtdata_garantia, *d);
}

// Checks and stores the term, returning false if it was refused or not written. With comBotao it
// then offers to print the term and clears the screen; the other callers pass false because they
// go on working with the term.
bool Tfrmmov_termo_garantia::Gravar(bool comBotao)
{
    // A refused code stays typed in its field, so it has to be caught here before the screen is
    // read.
    if (!SemCodigoRecusado(*this))
        return false;
    TermoGarantia t = termoNaTela();
    // Stays nullopt when no product was given or it is not on file, which the check below can tell
    // from a product whose reference is blank.
    std::optional<QString> referenciaProduto;
    QString descricaoProduto;
    if (t.produto) {
        trgeral->ensureActive();
        db::Query q(*trgeral, QStringLiteral("SELECT REFERENCIA, DESCRICAO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND "
                                             "CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), *t.produto);
        q.open();
        if (!q.isEmpty()) {
            referenciaProduto = q.field(0).asString();
            descricaoProduto = q.field(1).asString();
        }
    }
    recalcularGarantia();
    // t was taken from the screen before the warranty date was recalculated, so the new date is
    // copied into it.
    t.dataGarantia = dataDoCampoTermo(edtdata_garantia);
    // The manufacturing date goes in as raw text too, because inside t a blank date and a badly
    // typed one look the same: both are invalid.
    const VerificacaoTermo v = VerificarTermoGarantia(t, edtdata_fabricacao->text(), referenciaProduto, descricaoProduto);
    if (!v.mensagem.isEmpty()) {
        MensagemAtencao(v.mensagem);
        // A refusal names the field at fault, and the cursor goes there. Any name not listed leads
        // to the reference.
        QLineEdit* foco = v.campo == QLatin1String("fabricacao")    ? edtdata_fabricacao
                          : v.campo == QLatin1String("revendedora") ? edtrevendedora
                          : v.campo == QLatin1String("produto")     ? edtproduto
                                                                    : edtreferencia;
        foco->setFocus(Qt::OtherFocusReason);
        return false;
    }
    ReferenciaLog = QStringLiteral("Referência ") + t.referencia + QStringLiteral(" Nr Série ") +
                    QString::number(t.numeroSerie);
    ObservacaoLog = t.nomeRevendedora + QStringLiteral(" ( ") + textoOpcionalTermo(t.revendedora) + QStringLiteral(" )");
    // Chosen here because ModoRegistro is set to 0 after the write, when an insert could no longer
    // be told from a change.
    StatusLog = ModoRegistro == 1 ? QStringLiteral("Inclusão") : QStringLiteral("Alteração");
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        tr.start();
        try {
            // The third argument is true for an insert. Having loaded "ABC" number 10, saving it
            // unchanged gives false; altering the number to 11 gives true, and so does a new term,
            // since an empty chaveArmazenada_ differs from any key.
            GravarTermoGarantia(tr, t, chaveArmazenada_ != qMakePair(t.referencia, t.numeroSerie), lido_);
            tr.commit();
        } catch (const db::Error& e) {
            tr.rollback();
            // Changed by another station since it was shown: the stored term comes back.
            if (e.isRecordChanged() && lido_) {
                MensagemAtencao(QString::fromUtf8(e.what()));
                CarregarTermo(lido_->referencia, lido_->numeroSerie);
                return false;
            }
            // A repeated key is explained to the user. Any other database error goes on to the
            // caller, with the transaction already rolled back.
            if (!e.isUniqueViolation())
                throw;
            MensagemAtencao(QStringLiteral(
                "Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique..."));
            return false;
        }
    }
    // The log is written after the commit, so a save that failed leaves no entry.
    GravarLogSistemaAtual();
    termo_ = t;
    if (t.numeroSerie > 0) {
        chaveArmazenada_ = qMakePair(t.referencia, t.numeroSerie);
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        tr.start();
        // The term is read back after the commit so that lido_ holds what the database now has.
        // Keeping the older copy would make the next save on this screen compare against outdated
        // values.
        lido_ = LerTermoGarantia(tr, EmpresaAtual, t.referencia, t.numeroSerie);
        tr.commit();
    }
    ModoRegistro = 0;
    if (comBotao) {
        // Printing comes before clearing because btnTermoClick takes the term from the editors.
        // Passing false keeps it from calling Gravar again.
        btnTermoClick(false);
        btnLimparClick();
    }
    return true;
}

// Prints the term from what is on the screen. When called by the user it saves first and gives up
// if the save is refused.
void Tfrmmov_termo_garantia::btnTermoClick(bool doBotao)
{
    if (doBotao && !Gravar(false))
        return;
    if (!Confirmar(QStringLiteral("Desejas Imprimir o Termo de Garantia ?")))
        return;
    auto* progresso = new Tfrmbarra_progresso();
    progresso->lbtexto->setText(QStringLiteral("Imprimindo o Termo de Garantia..."));
    progresso->show();
    // Lets the progress window be drawn before the printing call occupies the thread.
    QCoreApplication::processEvents();
    try {
        ImprimirTermoGarantia(termoNaTela(), PastaServidor, PortaImpressora2);
    } catch (...) {
        // The progress window is closed on failure too, and the error then goes on to the caller.
        progresso->fechar();
        throw;
    }
    progresso->fechar();
}

// Unlike the term, the form is filled from the database by the key on screen, so the save made
// first for the user is what brings recent edits into it.
void Tfrmmov_termo_garantia::btnFichaClick(bool doBotao)
{
    if (doBotao && !Gravar(false))
        return;
    if (!Confirmar(QStringLiteral("Desejas Imprimir a Ficha do Termo de Garantia ?")))
        return;
    const TermoGarantia t = termoNaTela();
    // Declared before the report built on it, so it is destroyed after that report.
    report::MemoryDataSource dados;
    trgeral->ensureActive();
    LerFichaTermoGarantia(*trgeral, EmpresaAtual, t.referencia, t.numeroSerie, dados);
    if (dados.rowCount() == 0) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return;
    }
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    TituloTelaAtiva = windowTitle();
    report::Report r;
    MontarFichaTermoGarantia(r, dados);
    r.setPaperCode(TipoPapel);
    CarimbarCodigoTelaRelatorio(r.layout(), this);
    SaidaRelatorio(r, destino, this);
    report::closeAllPreviews();
}

// Reads the term again by the key on screen and shows it before asking, so the user confirms the
// stored data and not unsaved edits. The screen ends up cleared whatever the answer.
void Tfrmmov_termo_garantia::btnExcluirClick()
{
    const QString referencia = edtreferencia->text().trimmed();
    const int serie = inteiroDoCampoTermo(edtnumero_serie).value_or(0);
    trgeral->ensureActive();
    const auto t = serie > 0 ? LerTermoGarantia(*trgeral, EmpresaAtual, referencia, serie) : std::nullopt;
    if (!t) {
        btnLimparClick();
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        return;
    }
    mostrarTermo(*t);
    if (Confirmar(QStringLiteral("Confirma a exclusão permanente do registro?"))) {
        ReferenciaLog = QStringLiteral("Referência ") + t->referencia + QStringLiteral(" Nr Série ") +
                        QString::number(t->numeroSerie);
        ObservacaoLog =
            t->nomeRevendedora + QStringLiteral(" ( ") + textoOpcionalTermo(t->revendedora) + QStringLiteral(" )");
        StatusLog = QStringLiteral("Exclusão");
        // The deletion is logged only when the call reports success.
        if (ExcluirTermoGarantia(dm->Interbase, EmpresaAtual, t->referencia, t->numeroSerie))
            GravarLogSistemaAtual();
    }
    btnLimparClick();
}

// Stores one grid row as an occurrence of the term on screen. It returns the refusal message, or
// an empty text when the row was handled or its index lies outside the grid.
QString Tfrmmov_termo_garantia::postarOcorrencia(int linha)
{
    if (linha < 0 || linha >= RxDBGrid1->rowCount())
        return {};
    const TermoGarantia t = termoNaTela();
    const auto texto = [this, linha](int coluna) {
        const QTableWidgetItem* i = RxDBGrid1->item(linha, coluna);
        return i ? i->text().trimmed() : QString();
    };
    OcorrenciaTermo o;
    // A row past the stored list is the new one and gets sequence 0, which marks it as an insert
    // below.
    o.seq = linha < ocorrencias_.size() ? ocorrencias_[linha].seq : 0;
    o.emissao = QDate::fromString(texto(0), QStringLiteral("dd/MM/yyyy"));
    bool ok = false;
    // An empty or non-numeric recall leaves o.recall without a value, and VerificarOcorrenciaTermo
    // judges the row like that.
    const int recall = texto(1).toInt(&ok);
    if (ok)
        o.recall = recall;
    o.descricao = texto(2).toUpper();
    const QString recusa = VerificarOcorrenciaTermo(o);
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        // Without a date or a description the edit is dropped; without a
        // recall what was typed stays to be completed.
        if (o.emissao.isValid() && !o.descricao.isEmpty()) {
            // linhaEditada_ still names this row, so leaving it again makes another attempt to
            // store it.
            RxDBGrid1->setCurrentCell(linha, 1);
        } else {
            carregarOcorrencias();
        }
        return recusa;
    }
    const bool nova = o.seq == 0;
    if (nova) {
        trgeral->ensureActive();
        // The number is requested after the row has passed its check, so a refused row does not
        // ask for one.
        o.seq = ProximaSeqOcorrenciaTermo(*trgeral, EmpresaAtual, t.referencia, t.numeroSerie);
    }
    try {
        // For an existing row the occurrence as last read goes along with the new one. A new row
        // has no entry in ocorrencias_, so taking its address there would run past the end of the
        // list.
        const QString alterada = GravarOcorrenciaTermo(dm->Interbase, EmpresaAtual, t.referencia, t.numeroSerie, o,
                                                       nova, nova ? nullptr : &ocorrencias_[linha]);
        // Changed by another station: what it stored comes back to the grid.
        if (!alterada.isEmpty())
            MensagemAtencao(alterada);
    } catch (const db::Error& e) {
        if (!e.isUniqueViolation())
            throw;
        MensagemAtencao(
            QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro usuário. Verifique..."));
    }
    // Ends the reading transaction; ensureActive in carregarOcorrencias then makes it active again
    // for the reload.
    if (trgeral->isActive())
        trgeral->commit();
    // The position is noted before the reload removes the rows, and limited afterwards in case
    // fewer come back. Posting the new row 2 of rows 0 to 2 returns to row 2, now stored, with a
    // fresh row 3 below it.
    const int atual = RxDBGrid1->currentRow();
    carregarOcorrencias();
    RxDBGrid1->setCurrentCell(std::min(atual, RxDBGrid1->rowCount() - 1), 0);
    return {};
}

// Deletes a stored occurrence after confirmation. The new row at the end has no entry in
// ocorrencias_ and is ignored. The grid is reloaded even when the answer is no, so an edit not yet
// posted is dropped.
void Tfrmmov_termo_garantia::excluirOcorrencia(int linha)
{
    if (linha < 0 || linha >= ocorrencias_.size())
        return;
    if (Confirmar(QStringLiteral("Confirma a exclusão permanente do Item da Ocorrência ?"))) {
        const TermoGarantia t = termoNaTela();
        ExcluirOcorrenciaTermo(dm->Interbase, EmpresaAtual, t.referencia, t.numeroSerie, ocorrencias_[linha].seq);
        if (trgeral->isActive())
            trgeral->commit();
    }
    carregarOcorrencias();
    RxDBGrid1->setFocus(Qt::OtherFocusReason);
}

// Routes the focus and key events of the editors and the grid. Events go on to the base class
// except in two cases: an entry into the grid whose save was refused, and the Delete key that
// removes an occurrence.
bool Tfrmmov_termo_garantia::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == RxDBGrid1) {
            // Entering the occurrences stores the term first.
            const bool doEditor = foco_ && RxDBGrid1->isAncestorOf(foco_);
            // Closing a cell's editor also gives the focus back to the grid. foco_ still points to
            // that editor at this moment, so such a return is recognised and does not save the
            // term again.
            if (ui::focusMovedByUser(evento) && !doEditor) {
                if (!Gravar(false)) {
                    // With the term not stored, its occurrences cannot be entered: the event stops
                    // here and the grid is not reloaded.
                    return true;
                }
                // The list is read again for the key just saved, and the cursor goes to the new
                // row at the end.
                carregarOcorrencias();
                RxDBGrid1->setCurrentCell(RxDBGrid1->rowCount() - 1, 0);
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(objeto)) {
            // Entering the issue date without a valid one suggests today's date.
            if (e == edtdata_emissao && !dataDoCampoTermo(e).isValid())
                mostrarDataTermo(e, HojeEstacao());
            if (e == edtdata_fabricacao && ExtrairDigitos(e->text()).isEmpty()) {
                // An empty manufacturing date starts on day 01 with the cursor at position 3, just
                // after "01/", so the user types the month and year.
                e->setText(QStringLiteral("01"));
                // Delayed to the next turn of the event loop because the editor handles this same
                // event after the filter and would set the cursor or selection its own way.
                QTimer::singleShot(0, e, [e] { e->setCursorPosition(3); });
            } else {
                QTimer::singleShot(0, e, [e] { e->selectAll(); });
            }
        }
    } else if (evento->type() == QEvent::FocusOut) {
        // A loss of focus that does not count as the user's move runs no field check, so no lookup
        // or message starts because of it.
        if (!ui::focusMovedByUser(evento))
            return ui::Screen::eventFilter(objeto, evento);
        if (objeto == edtreferencia)
            referenciaSaida();
        else if (objeto == edtnumero_serie)
            numeroSerieSaida();
        else if (objeto == edtnumero_nota_fiscal)
            notaFiscalSaida();
        else if (objeto == edtrevendedora)
            revendedoraSaida();
        else if (objeto == edtproduto)
            produtoSaida();
        else if (objeto == edtcep_consumidor)
            cepSaida();
        else if (objeto == edtcnpj_cpf_consumidor)
            cnpjCpfSaida();
        else if (objeto == edtdata_emissao || objeto == edtemissao_revenda)
            recalcularGarantia();
    } else if (evento->type() == QEvent::KeyRelease && objeto == RxDBGrid1) {
        // Delete acts when the key is released and without modifiers, so Ctrl+Delete does not
        // reach the deletion.
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier) {
            excluirOcorrencia(RxDBGrid1->currentRow());
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
