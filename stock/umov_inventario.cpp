#include "stock/umov_inventario.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "stock/campos_estoque.h"
#include "stock/impressao_estoque.h"
#include "stock/regras_estoque.h"
#include "stock/telas_estoque.h"
#include "platform/ui/screen.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/key_filter.h"
#include "platform/os/numbers.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QRegularExpression>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString tituloInventario = QStringLiteral("Inventário dos Produtos e Materiais");

DeclaracaoMovimento movimentoInventario()
{
    DeclaracaoMovimento m = DeclaracaoInventario();
    m.colunasPuladas = {QStringLiteral("REFERENCIA_PRODUTO"), QStringLiteral("DESCRICAO_PRODUTO"),
                        QStringLiteral("CLASSIFICACAO_FISCAL"), QStringLiteral("UNIDADE_PRODUTO")};
    m.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Produto do Inventário ?");
    m.sobeAoCabecalho = false;
    return m;
}

ui::DataLineEdit* campoData(TfrmMovimentoBase& tela, const QString& rotulo, const QString& coluna, const QString& nome)
{
    ui::DataLineEdit* e = tela.adicionarTexto(rotulo, coluna);
    e->setObjectName(nome);
    e->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    e->setMaximumWidth(90);
    return e;
}

} // namespace

Tfrmmov_inventario::Tfrmmov_inventario(QWidget* parent)
    : TfrmMovimentoBase(QStringLiteral("frmmov_inventario"), tituloInventario,
                        DeclaracaoCabecalhoEstoque(
                            QStringLiteral("INVENTARIO"),
                            {QStringLiteral("REFERENCIA"), QStringLiteral("DATA_INICIAL"), QStringLiteral("DATA_FINAL")},
                            QStringLiteral("O número %1 já estava em uso. O inventário foi gravado com o número %2.")),
                        movimentoInventario(), parent)
{
    lbCadastro->setText(QStringLiteral("Número"));
    edtreferencia = adicionarTexto(QStringLiteral("Descrição"), QStringLiteral("REFERENCIA"));
    edtreferencia->setObjectName(QStringLiteral("edtreferencia"));
    edtreferencia->setMaxLength(50);
    exigirTexto(edtreferencia, QStringLiteral("Descrição do Inventário dos Produtos"), QStringLiteral("REFERENCIA"));
    edtdata_inicial = campoData(*this, QStringLiteral("Data Inicial"), QStringLiteral("DATA_INICIAL"),
                           QStringLiteral("edtdata_inicial"));
    edtdata_final = campoData(*this, QStringLiteral("Data Final"), QStringLiteral("DATA_FINAL"),
                         QStringLiteral("edtdata_final"));
    juntarNaLinha(edtdata_inicial, edtdata_final);
    exigirData(edtdata_inicial, QStringLiteral("DATA_INICIAL"),
               QStringLiteral("Data Inicial não Informada ou Inválida. Verifique..."));
    exigirData(edtdata_final, QStringLiteral("DATA_FINAL"),
               QStringLiteral("Data Final não Informada ou Inválida. Verifique..."));
    montar();

    dbproduto = grade;
    dbproduto->setObjectName(QStringLiteral("dbproduto"));
    const bool referencia = ParametroAtivo(QStringLiteral("UTILIZA_REFERENCIA"));
    QList<ui::ColumnSpec> colunas{{QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 60}};
    if (referencia)
        colunas.append({QStringLiteral("REFERENCIA_PRODUTO"), QStringLiteral("Referência"), 100, {}, {}, {}, {}, true});
    colunas.append({QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição do Produto"), referencia ? 343 : 444,
                    {}, {}, {}, {}, true});
    colunas.append({QStringLiteral("CLASSIFICACAO_FISCAL"), QStringLiteral("NCM"), 80, {}, {}, {}, {}, true});
    colunas.append({QStringLiteral("UNIDADE_PRODUTO"), QStringLiteral("UN"), 30, Qt::AlignCenter, {}, {}, {}, true});
    colunas.append({QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80, {}, QStringLiteral(",0.000"),
                    QStringLiteral("0.000")});
    colunas.append({QStringLiteral("CUSTO_MEDIO"), QStringLiteral("Custo Médio"), 80, {}, QStringLiteral(",0.000"),
                    QStringLiteral("0.000")});
    colunas.append({QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, {}, QStringLiteral(",0.00"), {}, {}, true});
    dbproduto->dados.setTextSetter(QStringLiteral("PRODUTO"), [this](db::Field, const QString& t) {
        const ItemIdentificado item =
            IdentificarItemMovimento(*trquery1, EmpresaAtual, ModoIdentificacao::Codigo, t, TipoItemExigido::Qualquer);
        CamposItemGrade campos;
        campos.produto = QStringLiteral("PRODUTO");
        campos.descricao = QStringLiteral("DESCRICAO_PRODUTO");
        campos.unidade = QStringLiteral("UNIDADE_PRODUTO");
        campos.referencia = QStringLiteral("REFERENCIA_PRODUTO");
        auto& d = dbproduto->dados;
        PreencherItemGrade(d, item, campos);
        d.field(QStringLiteral("CUSTO_MEDIO"))
            .setValue(item.aceito ? QVariant(os::roundHalfAway(item.precoCusto, 3)) : QVariant());
        return d.field(QStringLiteral("PRODUTO")).value();
    });
    montarGrade(colunas);
    dbproduto->colunaCodigo(QStringLiteral("PRODUTO"), [this] { return PesquisarItemGrade(windowTitle()); },
                            CadastroDaColuna(QStringLiteral("Tfrmcad_materia_prima"), tituloInventario));
    dbproduto->colunaDecimal(QStringLiteral("CUSTO_MEDIO"));
    dbproduto->perguntaExclusaoLinha = [this] {
        return QStringLiteral("Desejas Realmente Excluir o Produto  ") +
               dbproduto->dados.field(QStringLiteral("DESCRICAO_PRODUTO")).asString().trimmed() +
               QStringLiteral("  do Inventário ?");
    };
    btnimportar = adicionarBotao(QStringLiteral("Importar Produtos e Materiais (F12)"), QStringLiteral("lblimportar"),
                                 btnGravar);
    // The import stores the count first: its button and F12 leave the field
    // being typed in before.
    declareAction(QStringLiteral("importar"),
                  {[this](ui::Trigger) { lblimportarClick(); }, btnimportar, Qt::Key_F12, true, true});
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    cbagrupar = new QCheckBox(QStringLiteral("Agrupar impressão por tipo de item"), this);
    cbagrupar->setObjectName(QStringLiteral("cbagrupar"));
    adicionarCampo(QString(), cbagrupar);
    lbaviso_estoque = new QLabel(AvisoInventarioSemEstoque, this);
    lbaviso_estoque->setObjectName(QStringLiteral("lbaviso_estoque"));
    adicionarCampo(QString(), lbaviso_estoque);
    lbaviso_total = new QLabel(this);
    lbaviso_total->setObjectName(QStringLiteral("lbaviso_total"));
    lbaviso_total->setStyleSheet(QStringLiteral("color: red"));
    adicionarCampo(QString(), lbaviso_total);
}

// The notice follows every showing of the total (a stored row, a load, the
// import), also when the figure stays the same.
void Tfrmmov_inventario::totalMostrado()
{
    if (!lbaviso_total)
        return;
    const int numero = numeroDocumento();
    if (numero <= 0) {
        lbaviso_total->clear();
        return;
    }
    trquery1->ensureActive();
    lbaviso_total->setText(AvisoTotalInventario(*trquery1, EmpresaAtual, numero));
}

void Tfrmmov_inventario::btnimprimirClick()
{
    const int numero = numeroDocumento();
    if (numero <= 0) {
        MensagemAtencao(MensagemRelatorioSemDados);
        return;
    }
    TituloRelatorio = QStringLiteral("Inventário dos Produtos e Materiais");
    ImpressaoInventario ficha(EmpresaAtual, numero, cbagrupar->isChecked());
    if (!ficha.encontrado()) {
        MensagemAtencao(MensagemRelatorioSemDados);
        return;
    }
    ImprimirDocumentoEstoque(ficha, false, QString(), QString(), {}, this);
}

QString Tfrmmov_inventario::observacaoMovimento() const
{
    return query1->field(QStringLiteral("REFERENCIA")).asString();
}

void Tfrmmov_inventario::lblimportarClick()
{
    if (!Confirmar(QStringLiteral("Desejas Importar os Produtos e Materiais ?")))
        return;
    if (!GravarAntesDaGrade(*this))
        return;
    ModoCadastro = 0;
    Tfrmmov_inventario_filtro filtro(this);
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        ui::dialogService().execDialog(filtro);
    }
    // Left by "Sair" or Esc: nothing is imported.
    if (!filtro.filtro)
        return;
    const int numero = numeroDocumento();
    AbrirBarraProgresso(0, QStringLiteral("Importando os Produtos e Materiais..."));
    try {
        trquery1->ensureActive();
        ImportarInventario(*trquery1, EmpresaAtual, numero, *filtro.filtro, [](int feitos, int total) {
            if (frmbarra_progresso && frmbarra_progresso->gauge->maximum() != total)
                frmbarra_progresso->gauge->setMaximum(total);
            AvancarBarraProgresso(feitos % 50 == 0 ? 50 : 0);
        });
        trquery1->commitRetaining();
    } catch (...) {
        trquery1->rollbackRetaining();
        if (frmbarra_progresso)
            frmbarra_progresso->fechar();
        throw;
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    reabrirItens();
    MensagemAtencao(QStringLiteral("Importação dos Produtos e Materiais Concluída. Verifique..."));
}

// ---- Filter of the import ------------------------------------------------------

Tfrmmov_inventario_filtro::Tfrmmov_inventario_filtro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmmov_inventario_filtro"));
    setWindowTitle(QStringLiteral("Opção de Filtro do Inventário"));
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral(" Opções de Filtro "), this);
    auto* form = new QVBoxLayout(grupo);
    cbtipo_item = new QCheckBox(QStringLiteral("Tipo do Item do Produto"), grupo);
    auto* linha = new QHBoxLayout;
    edttipo_item_produto = new QLineEdit(grupo);
    edttipo_item_produto->setObjectName(QStringLiteral("edttipo_item_produto"));
    edttipo_item_produto->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), this));
    edttipo_item_produto->setMaximumWidth(80);
    lbdescricao_tipo = new QLabel(grupo);
    btntipo_item = new QToolButton(grupo);
    btntipo_item->setText(QStringLiteral("..."));
    btntipo_item->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(edttipo_item_produto);
    linha->addWidget(btntipo_item);
    linha->addWidget(lbdescricao_tipo, 1);
    cbpositivo = new QCheckBox(QStringLiteral("Listar Produtos com Estoque Positivo"), grupo);
    cbzerado = new QCheckBox(QStringLiteral("Listar Produtos com Estoque Zerado"), grupo);
    cbnegativo = new QCheckBox(QStringLiteral("Listar Produtos com Estoque Negativo"), grupo);
    form->addWidget(cbtipo_item);
    form->addLayout(linha);
    form->addWidget(cbpositivo);
    form->addWidget(cbzerado);
    form->addWidget(cbnegativo);
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnlimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    for (QPushButton* b : {btnfiltrar, btnlimpar, btnsair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    edttipo_item_produto->installEventFilter(this);
    connect(btntipo_item, &QToolButton::clicked, this, [this] { pesquisarTipo(); });
    connect(cbtipo_item, &QCheckBox::toggled, this, [this](bool marcado) {
        edttipo_item_produto->setVisible(marcado);
        btntipo_item->setVisible(marcado);
        lbdescricao_tipo->setVisible(marcado);
        if (marcado)
            edttipo_item_produto->setFocus();
        else // a type refused in the filter put aside does not stop the import
            EsquecerCodigoRecusado(edttipo_item_produto);
    });
    connect(edttipo_item_produto, &QLineEdit::editingFinished, this, [this] { lerTipo(); });
    // Only for leaving the field before the filter is taken: the dialog
    // moves the focus and closes by its own keys.
    teclas_ = new ui::KeyFilter(this);
    teclas_->setEnterAsTab(false);
    teclas_->setArrowsMoveFocus(false);
    teclas_->setEscapeCloses(false);
    // A type refused as the field is left for the button stops the filter,
    // told once. A click on "&Limpar" or "&Sair" leaves the field where it
    // is: the typing goes with the defaults or the dialog, not told again.
    connect(btnfiltrar, &QPushButton::clicked, this, [this] {
        if (teclas_->leaveField(btnfiltrar))
            filtrar();
    });
    ui::Screen::declareButtonRole(btnlimpar, ui::Screen::ButtonRole::ClosesWindow);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btnlimpar, &QPushButton::clicked, this, [this] { limpar(); });
    connect(btnsair, &QPushButton::clicked, this, &QDialog::reject);
    limpar();
}

void Tfrmmov_inventario_filtro::limpar()
{
    cbtipo_item->setChecked(false);
    edttipo_item_produto->clear();
    lbdescricao_tipo->clear();
    edttipo_item_produto->setVisible(false);
    btntipo_item->setVisible(false);
    lbdescricao_tipo->setVisible(false);
    cbpositivo->setChecked(true);
    cbzerado->setChecked(false);
    cbnegativo->setChecked(false);
    cbtipo_item->setFocus();
}

bool Tfrmmov_inventario_filtro::lerTipo()
{
    const QString t = edttipo_item_produto->text().trimmed();
    std::optional<QString> nome;
    if (!t.isEmpty()) {
        db::Transaction tr(dm->Interbase);
        if (const std::optional<LinhaCadastro> tipo = BuscarCadastro(tr, cadastros::tipoItemProduto(), t.toInt()))
            nome = tipo->nome;
        tr.commit();
    }
    lbdescricao_tipo->setText(nome.value_or(QString()));
    return CodigoDigitadoNoCampo(edttipo_item_produto, nullptr, cbtipo_item->text(), nome);
}

bool Tfrmmov_inventario_filtro::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edttipo_item_produto && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_F4) {
            pesquisarTipo();
            return true;
        }
        if (tecla == Qt::Key_F3) {
            cadastrarTipo();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmmov_inventario_filtro::pesquisarTipo()
{
    const CadastroCodigo c = cadastros::tipoItemProduto();
    PedidoPesquisa pedido;
    pedido.indiceNome = c.indiceNome;
    pedido.modo = QStringLiteral("n");
    pedido.texto = lbdescricao_tipo->text();
    // 0 is a type code: -1 tells that nothing was chosen.
    pedido.codigoInicial = -1;
    RespostaPesquisa r = PesquisarDaTela(tituloInventario, pedido, c.classeConsulta);
    if (!r.escolheu())
        return;
    edttipo_item_produto->setText(QString::number(r.codigo));
    lerTipo();
}

void Tfrmmov_inventario_filtro::cadastrarTipo()
{
    RestaurarTelaAtiva restaurar{tituloInventario};
    AbrirFormulario(cadastros::tipoItemProduto().classeCadastro, nullptr, true);
}

void Tfrmmov_inventario_filtro::filtrar()
{
    if (!SemCodigoRecusado(*this))
        return;
    FiltroInventario f;
    if (cbtipo_item->isChecked()) {
        if (!lerTipo())
            return;
        if (edttipo_item_produto->text().trimmed().isEmpty()) {
            MensagemAtencao(
                QStringLiteral("Tipo do Item do Produto não Informado. Preencha o Campo para Continuar..."));
            edttipo_item_produto->setFocus();
            return;
        }
        f.tipoItem = edttipo_item_produto->text().trimmed().toInt();
    }
    f.positivo = cbpositivo->isChecked();
    f.zerado = cbzerado->isChecked();
    f.negativo = cbnegativo->isChecked();
    filtro = f;
    accept();
}

// ---- Lookup of the inventories -------------------------------------------------

Tfrmcons_inventario::Tfrmcons_inventario(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmcons_inventario"));
    setWindowTitle(QStringLiteral("Consulta de Inventários"));
    CodigoSelecionado = 0;
    auto* raiz = new QVBoxLayout(this);
    grade = new QTableWidget(this);
    grade->setColumnCount(5);
    grade->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Referência"),
                                      QStringLiteral("Data Inicial"), QStringLiteral("Data Final"),
                                      QStringLiteral("Total")});
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grade->verticalHeader()->hide();
    raiz->addWidget(grade);
    auto* botoes = new QHBoxLayout;
    auto* voltar = new QPushButton(QStringLiteral("Voltar"), this);
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    botoes->addStretch();
    botoes->addWidget(voltar);
    botoes->addWidget(sair);
    raiz->addLayout(botoes);
    connect(voltar, &QPushButton::clicked, this, [this] { this->voltar(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(sair, ui::Screen::ButtonRole::ClosesWindow);
    connect(grade, &QTableWidget::cellDoubleClicked, this, [this] { this->voltar(); });
    resize(640, 400);

    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT NUMERO, REFERENCIA, DATA_INICIAL, DATA_FINAL, TOTAL FROM INVENTARIO "
                                   "WHERE EMPRESA = :EMPRESA ORDER BY NUMERO DESC"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.open();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (q.first(); !q.eof(); q.next()) {
        const int r = grade->rowCount();
        grade->insertRow(r);
        grade->setItem(r, 0, new QTableWidgetItem(QString::number(q.field(0).asInt())));
        grade->setItem(r, 1, new QTableWidgetItem(q.field(1).asString()));
        for (int c : {2, 3})
            grade->setItem(r, c, new QTableWidgetItem(q.field(c).isNull() ? QString()
                                                                          : q.field(c).asDate().toString("dd/MM/yyyy")));
        grade->setItem(r, 4, new QTableWidgetItem(br.toString(q.field(4).asDouble(), 'f', 2)));
        grade->item(r, 4)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    tr.commit();
    if (grade->rowCount() > 0)
        grade->selectRow(0);
}

void Tfrmcons_inventario::showEvent(QShowEvent* e)
{
    NovoCadastroSolicitado = false;
    QDialog::showEvent(e);
}

void Tfrmcons_inventario::voltar()
{
    const int r = grade->currentRow();
    if (r >= 0)
        CodigoSelecionado = grade->item(r, 0)->text().toInt();
    accept();
}
