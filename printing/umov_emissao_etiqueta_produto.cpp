/*
 * Lets the user type a list of products into a grid and prints the requested number of labels for
 * each row. A code typed or looked up is resolved against the database and written into the row,
 * the visible text in the cells and the product number and other raw values in hidden item roles;
 * the row is then checked and dropped with a message if it fails. Printing reads the rows back
 * from the grid, keeps the valid ones and hands them to ImprimirEtiquetasLista, which picks a
 * sheet, a text block or printer strips by the model's layout. The grid's change signals drive the
 * lookups, so code that writes cells itself raises preenchendo_ first to keep them quiet.
 */
#include "printing/umov_emissao_etiqueta_produto.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "printing/campos_etiqueta.h"
#include "printing/folhas_etiqueta.h"
#include "printing/saida_etiquetas.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These roles sit on the item of the code column. The price cell stores its number under
// Qt::UserRole too, the same value as PapelProduto, which is harmless because the items differ.
constexpr int PapelProduto = Qt::UserRole;
constexpr int PapelTipo = Qt::UserRole + 1;
constexpr int PapelIcms = Qt::UserRole + 2;
constexpr int PapelCodigo = Qt::UserRole + 3;

// The count column takes whole numbers only.
class DelegadoQuantidade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        auto* e = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(pai, o, i));
        // The pattern accepts an empty text and up to 99999. An empty count is read back as 0 and
        // is then refused by verificarLinha. The validator is a child of the editor, so it goes
        // away with it.
        if (e)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), e));
        return e;
    }
};

// Brazilian format with two decimals: 1234.5 becomes 1.234,50. The result is for display; linha()
// takes the price from the item's data and so does not have to parse this text.
QString formatarPreco(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// An empty codigo is the signal for "no bar code on this label": a code that fails the EAN-13
// check is blanked here, and ImprimirEtiquetasLista tests for that to build its warning.
DadosEtiquetaProduto dadosEtiqueta(const LinhaEtiquetaProduto& l, const QString& instituicao,
                                   const QString& linhaEmpresa)
{
    DadosEtiquetaProduto d;
    d.produto = l.produto;
    d.codigo = ppla::CodigoEan13Valido(l.codigoBarra.trimmed()) ? l.codigoBarra.trimmed() : QString();
    d.referencia = l.referencia;
    d.descricao = l.descricao;
    d.tipoProduto = l.tipoProduto;
    d.instituicao = instituicao;
    d.linhaEmpresa = linhaEmpresa;
    return d;
}

} // namespace

bool ImprimirEtiquetasLista(const std::vector<LinhaEtiquetaProduto>& linhas, const QString& modelo,
                            const QString& porta, bool modoCodigoBarra)
{
    const LayoutEtiquetaLista& layout = LayoutEtiquetaListaPorModelo(modelo);
    dm->trgeral->ensureActive();
    const ConfiguracaoEtiqueta config = LerConfiguracaoEtiqueta(*dm->trgeral);
    const QString instituicao = ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO);
    // dados and quantidades run in parallel, one entry per row at the same index, so both must be
    // filled in the same pass.
    std::vector<DadosEtiquetaProduto> dados;
    std::vector<int> quantidades;
    QStringList semCodigo;
    for (const LinhaEtiquetaProduto& l : linhas) {
        dados.push_back(dadosEtiqueta(l, instituicao, config.linhaEmpresa));
        quantidades.push_back(l.quantidade);
        // Outside bar-code mode the code is normally just the product number, so a missing EAN-13
        // is expected there and not worth a warning.
        if (modoCodigoBarra && dados.back().codigo.isEmpty())
            semCodigo << l.codigoBarra.trimmed() + QStringLiteral(" - ") + l.descricao;
    }
    // A sheet has no count per entry, so each row is repeated as often as its number of labels:
    // rows with 2 and 3 labels give 5 entries. This branch returns before the bar-code warning and
    // the progress bar, which concern the other two layouts.
    if (layout.tipo == TipoLayoutEtiqueta::Folha) {
        std::vector<EntradaFolhaEtiqueta> entradas;
        for (const LinhaEtiquetaProduto& l : linhas)
            for (int i = 0; i < l.quantidade; ++i)
                entradas.push_back({l.produto, l.descricao});
        const int destino = PerguntarDestinoRelatorio(false, false, nullptr);
        // Destination 0 ends the job without a message and counts as nothing printed.
        if (destino == 0)
            return false;
        auto folha = MontarFolhaEtiquetas(layout.folha, entradas);
        // The model's port is passed on for this one sheet; the others get an empty port.
        return EmitirFolhaEtiquetas(*folha, destino,
                                    layout.folha == QLatin1String("farvello_2") ? porta : QString(), nullptr);
    }
    if (!semCodigo.isEmpty())
        MensagemAtencao(QStringLiteral("As etiquetas dos produtos abaixo serão impressas sem o código de barras, "
                                       "pois o código não é um EAN-13 válido:\r")
                        + semCodigo.join(QLatin1Char('\r')));
    // From here each way out has to close the bar again. The catch closes it before showing the
    // message, so the box does not appear over a running progress display.
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo as Etiquetas. Aguarde..."), true);
    try {
        // The text layout goes out as a single block, so the bar has no steps to show; the strip
        // layout advances it through the callback.
        if (layout.tipo == TipoLayoutEtiqueta::Texto)
            EnviarBytesEtiqueta(TextoEtiquetaQuatroColunas(dados, quantidades), porta);
        else
            EnviarTirasEtiqueta(TirasEtiquetaLista(layout, dados, quantidades), porta,
                                [](int) { AvancarBarraProgresso(0); });
    } catch (const std::exception& e) {
        FecharBarraProgresso();
        MensagemAtencao(QString::fromStdString(e.what()));
        return false;
    }
    FecharBarraProgresso();
    return true;
}

Tfrmmov_emissao_etiqueta_produto::Tfrmmov_emissao_etiqueta_produto(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_emissao_etiqueta_produto"), parent)
{
    QVBoxLayout* raiz = IniciarTelaEtiqueta(*this, QStringLiteral("Emissão das Etiquetas dos Produtos..."), trgeral_,
                                            db::readCommittedNoWait());
    dbproduto = new QTableWidget(0, 6, this);
    dbproduto->setObjectName(QStringLiteral("dbproduto"));
    dbproduto->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Descrição do Produto"),
                                          QStringLiteral("Referência"), QStringLiteral("UN"),
                                          QStringLiteral("Etiquetas"), QStringLiteral("Preço")});
    // A view does not take ownership of its delegate, so the table is given as parent to have it
    // deleted along with the grid.
    dbproduto->setItemDelegateForColumn(ColQuantidade, new DelegadoQuantidade(dbproduto));
    dbproduto->horizontalHeader()->setSectionResizeMode(ColDescricao, QHeaderView::Stretch);
    dbproduto->setColumnWidth(ColCodigo, 130);
    dbproduto->setColumnWidth(ColReferencia, 130);
    dbproduto->setColumnWidth(ColUnidade, 40);
    dbproduto->setColumnWidth(ColQuantidade, 70);
    dbproduto->setColumnWidth(ColPreco, 90);
    dbproduto->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter sees keys that reach the table itself. While a cell is being edited, keys go to
    // the editor widget first.
    dbproduto->installEventFilter(this);
    raiz->addWidget(dbproduto);
    BotoesAcaoEtiqueta(*this, raiz, QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"),
                       [this] { btnimprimirClick(); }, [this] { btnlimparClick(); }, btnimprimir, btnlimpar, btnsair);
    // cellChanged fires for changes made by code as well as by the user. Without the preenchendo_
    // test, filling a row after a lookup would start the lookup again; linhaCompleta keeps the
    // handlers off rows that still lack items, which they dereference.
    connect(dbproduto, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (preenchendo_ || !linhaCompleta(r))
            return;
        if (c == ColCodigo)
            digitouCodigo(r);
        else if (c == ColDescricao || c == ColQuantidade)
            verificarLinha(r);
    });
    // Keeps the cursor out of the read-only columns. Each setCurrentCell re-enters this handler,
    // so moving right from the description goes reference, unit, count in one step. Reaching the
    // price moves on to the code of the next row, adding that row first when the current one is
    // the last.
    connect(dbproduto, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        if (r < 0)
            return;
        if (c == ColReferencia || c == ColUnidade)
            dbproduto->setCurrentCell(r, c + 1);
        else if (c == ColPreco) {
            if (r == dbproduto->rowCount() - 1)
                novaLinha();
            dbproduto->setCurrentCell(r + 1, ColCodigo);
        }
    });
    TeclasTelaEtiqueta(*this);
    // The arrows have to stay with the grid: eventFilter gives Left and Down a meaning of their
    // own there.
    keys().setArrowsMoveFocus(false);
    // Enter moves between the grid's columns (the window's Enter would leave the grid).
    for (int tecla : {Qt::Key_Return, Qt::Key_Enter})
        keys().addAction({tecla, Qt::NoModifier, [this] { enterNaGrade(); }, false, dbproduto});
    resize(980, 560);
}

Tfrmmov_emissao_etiqueta_produto::~Tfrmmov_emissao_etiqueta_produto() = default;

void Tfrmmov_emissao_etiqueta_produto::screenShown()
{
    // The parameters are opened before the mode is read, and the mode is set before the list is
    // reset, since it decides the heading and how later codes are resolved.
    AbrirParametrosEmpresa();
    modoCodigoBarra_ = ParsisEmpresaAtual().ativo(parsis::Coluna::USA_CODIGO_BARRA_PRODUTO);
    dbproduto->horizontalHeaderItem(ColCodigo)->setText(modoCodigoBarra_ ? QStringLiteral("Código Barra")
                                                                         : QStringLiteral("Produto"));
    btnlimparClick();
}

void Tfrmmov_emissao_etiqueta_produto::novaLinha()
{
    // preenchendo_ is a plain flag, not a counter. This method leaves it false, so calling it in
    // the middle of another muted stretch would let the signals through again.
    preenchendo_ = true;
    const int r = dbproduto->rowCount();
    dbproduto->insertRow(r);
    for (int c = 0; c < 6; ++c) {
        auto* item = new QTableWidgetItem;
        if (c == ColReferencia || c == ColUnidade || c == ColPreco)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (c == ColPreco)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dbproduto->setItem(r, c, item);
    }
    dbproduto->item(r, ColQuantidade)->setText(QStringLiteral("1"));
    preenchendo_ = false;
}

// A row just inserted has no items until they are set, and item() then returns null.
bool Tfrmmov_emissao_etiqueta_produto::linhaCompleta(int r) const
{
    for (int c = 0; c < dbproduto->columnCount(); ++c)
        if (!dbproduto->item(r, c))
            return false;
    return true;
}

// Leaves one blank row with the cursor on its code, so the user can type at once. The grid is not
// left without rows.
void Tfrmmov_emissao_etiqueta_produto::btnlimparClick()
{
    dbproduto->setRowCount(0);
    novaLinha();
    dbproduto->setFocus();
    dbproduto->setCurrentCell(0, ColCodigo);
}

// Needs a row whose items are all set, as they are dereferenced unchecked. The product is the
// number stored by the last lookup, not the text on show. A count that is empty or not a number
// comes back as 0.
LinhaEtiquetaProduto Tfrmmov_emissao_etiqueta_produto::linha(int r) const
{
    LinhaEtiquetaProduto l;
    const QTableWidgetItem* cod = dbproduto->item(r, ColCodigo);
    l.produto = cod->data(PapelProduto).toInt();
    l.codigoBarra = cod->data(PapelCodigo).toString();
    l.tipoProduto = cod->data(PapelTipo).toString();
    l.icms = cod->data(PapelIcms).toString();
    l.descricao = dbproduto->item(r, ColDescricao)->text();
    l.referencia = dbproduto->item(r, ColReferencia)->text();
    l.unidade = dbproduto->item(r, ColUnidade)->text();
    l.quantidade = dbproduto->item(r, ColQuantidade)->text().trimmed().toInt();
    l.precoVenda = dbproduto->item(r, ColPreco)->data(Qt::UserRole).toDouble();
    return l;
}

// Writes everything but the count, so a number of labels already typed survives a change of code.
// The row must have all its items.
void Tfrmmov_emissao_etiqueta_produto::preencher(int r, const LinhaEtiquetaProduto& l)
{
    preenchendo_ = true;
    QTableWidgetItem* cod = dbproduto->item(r, ColCodigo);
    cod->setText(modoCodigoBarra_ ? l.codigoBarra : QString::number(l.produto));
    cod->setData(PapelProduto, l.produto);
    cod->setData(PapelCodigo, l.codigoBarra);
    cod->setData(PapelTipo, l.tipoProduto);
    cod->setData(PapelIcms, l.icms);
    dbproduto->item(r, ColDescricao)->setText(l.descricao);
    dbproduto->item(r, ColReferencia)->setText(l.referencia);
    dbproduto->item(r, ColUnidade)->setText(l.unidade);
    dbproduto->item(r, ColPreco)->setText(formatarPreco(l.precoVenda));
    dbproduto->item(r, ColPreco)->setData(Qt::UserRole, l.precoVenda);
    preenchendo_ = false;
}

void Tfrmmov_emissao_etiqueta_produto::esvaziar(int r)
{
    // A default row clears the hidden data, above all the product number, which becomes 0 and
    // marks the row as unresolved. The texts this leaves, such as 0 and 0,00, are then blanked.
    LinhaEtiquetaProduto vazia;
    preencher(r, vazia);
    // preencher has just lowered the flag, so it must be raised again before the two cells are
    // blanked, or the code cell would trigger another lookup.
    preenchendo_ = true;
    dbproduto->item(r, ColCodigo)->setText(QString());
    dbproduto->item(r, ColPreco)->setText(QString());
    preenchendo_ = false;
}

namespace {

// codigo is what the row will carry as its bar code, chosen by the caller. The count stays at its
// default of 1, which preencher does not copy to the grid.
LinhaEtiquetaProduto deProduto(const ProdutoEtiqueta& p, const QString& codigo)
{
    LinhaEtiquetaProduto l;
    l.produto = p.cadastro;
    l.codigoBarra = codigo;
    l.descricao = p.descricao;
    l.referencia = p.referencia;
    l.unidade = p.unidade;
    l.precoVenda = p.precoVenda;
    l.icms = p.tributo;
    l.tipoProduto = p.formaDistribuicao;
    return l;
}

} // namespace

// In bar-code mode the text is tried as a bar code first and then as a product number, so either
// can be typed. In the other mode the first step is skipped.
void Tfrmmov_emissao_etiqueta_produto::digitouCodigo(int r)
{
    const QString texto = dbproduto->item(r, ColCodigo)->text().trimmed();
    trgeral_->ensureActive();
    if (modoCodigoBarra_ && !texto.isEmpty()) {
        db::Query q(*trgeral_, QStringLiteral("SELECT FIRST 1 PRODUTO FROM PRODUTO_CODIGO_BARRA "
                                              "WHERE EMPRESA = :EMPRESA AND CODIGO_BARRA = :CODIGO ORDER BY SEQ"));
        q.setInt("EMPRESA", EmpresaAtual);
        // The search uses at most the first 18 characters, while the row keeps the whole text
        // typed.
        q.setString("CODIGO", texto.left(18));
        q.open();
        if (!q.isEmpty()) {
            if (const auto p = LerProdutoEtiqueta(*trgeral_, q.field("PRODUTO").asInt())) {
                preencher(r, deProduto(*p, texto));
                // The check may remove the row, so r must not be used after it.
                verificarLinha(r);
                return;
            }
        }
    }
    bool numero = false;
    // Parsed as 64 bits and then checked against the int range before the cast. A 13-digit code
    // that matched no bar code, such as 7890000000001, is above 2147483647 and so counts as not
    // found instead of being cut down to some other product's number.
    const qlonglong codigo = texto.toLongLong(&numero);
    const std::optional<ProdutoEtiqueta> p =
        numero && codigo > 0 && codigo <= std::numeric_limits<int>::max()
            ? LerProdutoEtiqueta(*trgeral_, static_cast<int>(codigo))
            : std::nullopt;
    if (!p) {
        esvaziar(r);
        return;
    }
    // In bar-code mode a product found by number keeps that number as its code. Typing 42 gives
    // the code 42, which is no EAN-13, so its label prints without bars.
    preencher(r, deProduto(*p, modoCodigoBarra_ ? texto : QString::number(p->cadastro)));
    verificarLinha(r);
}

void Tfrmmov_emissao_etiqueta_produto::pesquisarProduto(int r)
{
    trgeral_->ensureActive();
    PedidoPesquisa pedido;
    if (LerConfiguracaoEtiqueta(*trgeral_).consultaMaterial)
        pedido.filtro.tipo = QStringLiteral("Materia Prima");
    const RespostaPesquisa resposta =
        Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_produto"), nullptr, true); });
    TituloTelaAtiva = windowTitle();
    // Leaving the lookup without a choice keeps the row as it was.
    if (!resposta.escolheu() || resposta.codigo <= 0)
        return;
    const std::optional<ProdutoEtiqueta> p = LerProdutoEtiqueta(*trgeral_, resposta.codigo);
    if (!p) {
        esvaziar(r);
        return;
    }
    // Starts with the product number as the code, which remains in place if the product has no bar
    // code registered.
    LinhaEtiquetaProduto l = deProduto(*p, QString::number(p->cadastro));
    if (modoCodigoBarra_) {
        // The code the lookup answered, else the product's first code (lowest SEQ).
        db::Query q(*trgeral_, QStringLiteral("SELECT CODIGO_BARRA, DESCRICAO FROM PRODUTO_CODIGO_BARRA "
                                              "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO ORDER BY SEQ"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("PRODUTO", p->cadastro);
        q.open();
        if (!q.isEmpty()) {
            l.codigoBarra = q.field("CODIGO_BARRA").asString();
            // The first record has already been used for the default, so the loop rewinds and goes
            // through all of them.
            for (q.first(); !q.eof(); q.next())
                if (q.field("CODIGO_BARRA").asString() == resposta.texto && !resposta.texto.isEmpty()) {
                    l.codigoBarra = resposta.texto;
                    // A bar code may have a description of its own, which replaces the product's
                    // unless it is blank.
                    if (!q.field("DESCRICAO").asString().trimmed().isEmpty())
                        l.descricao = q.field("DESCRICAO").asString();
                    break;
                }
        }
    }
    preencher(r, l);
    verificarLinha(r);
}

// Removes a row that fails, telling the first reason found. Callers must treat r as stale
// afterwards, because the rows below it move up.
void Tfrmmov_emissao_etiqueta_produto::verificarLinha(int r)
{
    if (r < 0 || r >= dbproduto->rowCount())
        return;
    const LinhaEtiquetaProduto l = linha(r);
    // A wholly blank row is the place for the next entry and passes unchecked, so changing its
    // count does no harm. Once it has a description but no product, it is no longer blank and is
    // removed as not registered.
    const bool vazia = l.produto == 0 && dbproduto->item(r, ColCodigo)->text().trimmed().isEmpty()
                       && l.descricao.trimmed().isEmpty();
    if (vazia)
        return;
    QString motivo;
    trgeral_->ensureActive();
    // The product is read again from the database, so a row fails if its product can no longer be
    // found there.
    if (l.produto == 0 || !LerProdutoEtiqueta(*trgeral_, l.produto))
        motivo = QStringLiteral("Produto não cadastrado. O item foi retirado da lista.");
    else if (l.descricao.trimmed().isEmpty())
        motivo = QStringLiteral("Descrição do Produto não Informado. Verifique...");
    else if (l.quantidade < 1)
        motivo = QStringLiteral("Quantidade de Etiquetas do Produto não Informado ou Inválido. Verifique...");
    if (motivo.isEmpty())
        return;
    MensagemAtencao(motivo);
    dbproduto->removeRow(r);
    if (dbproduto->rowCount() == 0)
        novaLinha();
}

// Applies the product, description and count conditions without messages or database access. The
// blank row waiting at the end has product 0 and drops out here.
std::vector<LinhaEtiquetaProduto> Tfrmmov_emissao_etiqueta_produto::linhasValidas() const
{
    std::vector<LinhaEtiquetaProduto> r;
    for (int i = 0; i < dbproduto->rowCount(); ++i) {
        const LinhaEtiquetaProduto l = linha(i);
        if (l.produto > 0 && !l.descricao.trimmed().isEmpty() && l.quantidade >= 1)
            r.push_back(l);
    }
    return r;
}

void Tfrmmov_emissao_etiqueta_produto::btnimprimirClick()
{
    // The rows are copied before any dialog opens, and that copy is what gets printed.
    const std::vector<LinhaEtiquetaProduto> linhas = linhasValidas();
    if (linhas.empty()) {
        MensagemAtencao(QStringLiteral("Não Existem Produtos Selecionados. Verifique..."));
        btnlimparClick();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Imprimir as Etiquetas dos Produtos ?")))
        return;
    // The model and port globals are read further down, once this selection has succeeded.
    // Refusing here or at the confirmation leaves the list untouched.
    if (!SelecionarModeloEtiqueta())
        return;
    TituloTelaAtiva = windowTitle();
    ImprimirEtiquetasLista(linhas, ModeloEtiqueta, PortaEtiqueta, modoCodigoBarra_);
    TituloTelaAtiva = windowTitle();
}

void Tfrmmov_emissao_etiqueta_produto::enterNaGrade()
{
    const int r = dbproduto->currentRow();
    const int c = dbproduto->currentColumn();
    if (r < 0)
        return;
    // Moving on commits a cell being typed.
    const bool ultimaVazia = r == dbproduto->rowCount() - 1
                             && dbproduto->item(r, ColCodigo)->data(PapelProduto).toInt() == 0;
    // True while a cell editor is open: the focus is then on a widget inside the grid instead of
    // the grid itself.
    const bool editando = focusWidget() && focusWidget() != dbproduto && dbproduto->isAncestorOf(focusWidget());
    // On the blank last row Enter means the list is finished and goes to the print button. The
    // exception is a code still being typed: there Enter must move to the next column, so that the
    // code is committed and looked up.
    if ((c == ColDescricao || c == ColCodigo) && ultimaVazia
        && (!editando || c == ColDescricao)) {
        btnimprimir->setFocus();
        return;
    }
    // From the count this selects the price, and the currentCellChanged handler carries on to the
    // next row's code. With a single row, Enter on its count therefore adds row 1 and lands there.
    if (c < ColPreco)
        dbproduto->setCurrentCell(r, c + 1);
    dbproduto->setFocus();
}

// Returning true keeps the key from the grid, which would otherwise also act on it.
bool Tfrmmov_emissao_etiqueta_produto::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbproduto && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const int r = dbproduto->currentRow();
        const int c = dbproduto->currentColumn();
        if (k->key() == Qt::Key_F4 && c == ColCodigo && r >= 0) {
            pesquisarProduto(r);
            return true;
        }
        if (k->key() == Qt::Key_F3 && c == ColCodigo) {
            AbrirFormulario(QStringLiteral("Tfrmcad_produto"), nullptr, true);
            // The form opened above may have changed the globals naming the active screen, so they
            // are pointed back at this one.
            TituloTelaAtiva = windowTitle();
            TelaAtual = CodigoTelaSistema(formName());
            return true;
        }
        if (k->key() == Qt::Key_Delete && r >= 0) {
            // Ctrl+Delete is swallowed and does not remove a row.
            if (k->modifiers() & Qt::ControlModifier)
                return true;
            const LinhaEtiquetaProduto l = linha(r);
            if (Confirmar(QStringLiteral("Desejas Realmente Excluir o Produto ") + l.descricao
                          + QStringLiteral(" da Emissão das Etiquetas ?")))
                dbproduto->removeRow(r);
            novaLinha();
            dbproduto->setCurrentCell(dbproduto->rowCount() - 1, ColCodigo);
            dbproduto->setFocus();
            return true;
        }
        // A plain step left would land on the unit, and the currentCellChanged handler would push
        // the cursor straight back to the count. Jumping to the code gets past the read-only
        // columns.
        if (k->key() == Qt::Key_Left && c == ColQuantidade) {
            dbproduto->setCurrentCell(r, ColCodigo);
            return true;
        }
        // Down on the last row opens a new one if the row has a product. On a blank row the key
        // takes its normal course, so holding it does not pile up empty rows.
        if (k->key() == Qt::Key_Down && r == dbproduto->rowCount() - 1 && linha(r).produto > 0) {
            novaLinha();
            dbproduto->setCurrentCell(r + 1, ColCodigo);
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
