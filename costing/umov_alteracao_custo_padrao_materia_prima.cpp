#include "costing/umov_alteracao_custo_padrao_materia_prima.h"
#include "platform/ui/screen.h"

#include "costing/grade_custos.h"
#include "frames/cadastros.h"
#include "frames/colunas_cadastro_grade.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"

#include <QGroupBox>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Grid columns: code, description, unit, current cost, then the typed pair.
constexpr int ColunaPercentual = 4, ColunaNovoCusto = 5, ColunaData = 6;

} // namespace

Tfrmmov_alteracao_custo_padrao_materia_prima::Tfrmmov_alteracao_custo_padrao_materia_prima(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_alteracao_custo_padrao_materia_prima"), parent)
{
    setWindowTitle(QStringLiteral("Alteração do Custo Padrão dos Materiais..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    tbtemp = std::make_unique<db::MemoryTable>();
    tbtemp->addField(QStringLiteral("MATERIA_PRIMA"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("DESCRICAO_MATERIA_PRIMA"), db::FieldType::VarChar, 120);
    tbtemp->addField(QStringLiteral("UNIDADE_CONSUMO"), db::FieldType::VarChar, 3);
    tbtemp->addField(QStringLiteral("CUSTO_PADRAO_ANTERIOR"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("PERCENTUAL_REAJUSTE"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("CUSTO_PADRAO_ATUAL"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("DATA"), db::FieldType::Date);
    tbtemp->open();
    // Percentage and new cost follow each other.
    tbtemp->setOnChange(QStringLiteral("PERCENTUAL_REAJUSTE"), [this](db::Field f) {
        if (ajustando_)
            return;
        ajustando_ = true;
        tbtemp->field(QStringLiteral("CUSTO_PADRAO_ATUAL"))
            .setDouble(custos::NovoCustoPorPercentual(tbtemp->field(QStringLiteral("CUSTO_PADRAO_ANTERIOR")).asDouble(),
                                                      f.asDouble()));
        ajustando_ = false;
    });
    tbtemp->setOnChange(QStringLiteral("CUSTO_PADRAO_ATUAL"), [this](db::Field f) {
        if (ajustando_)
            return;
        ajustando_ = true;
        tbtemp->field(QStringLiteral("PERCENTUAL_REAJUSTE"))
            .setDouble(custos::PercentualPorNovoCusto(tbtemp->field(QStringLiteral("CUSTO_PADRAO_ANTERIOR")).asDouble(),
                                                      f.asDouble()));
        ajustando_ = false;
    });
    tbtemp->beforePost = [](db::RecordSet& d) {
        if (d.field(QStringLiteral("CUSTO_PADRAO_ATUAL")).asDouble() < 0)
            ui::refuseInput(QStringLiteral("O Novo Preço não pode ser negativo. Verifique..."));
    };

    auto* raiz = new QVBoxLayout(this);
    auto* filtro = new QGroupBox(QStringLiteral(" Selecione o Filtro "), this);
    auto* lf = new QHBoxLayout(filtro);
    rbestrutura = new QRadioButton(QStringLiteral("Estrutura do Material"), filtro);
    rbfornecedor = new QRadioButton(QStringLiteral("Fornecedor Ultima Compra"), filtro);
    rbestrutura->setChecked(true);
    lf->addWidget(rbestrutura);
    lf->addWidget(rbfornecedor);
    lf->addStretch();
    raiz->addWidget(filtro);

    auto* linha = new QHBoxLayout;
    lbcadastro = new QLabel(this);
    edtcadastro = new QLineEdit(this);
    edtcadastro->setObjectName(QStringLiteral("edtcadastro"));
    edtcadastro->setMaximumWidth(120);
    lbdescricao = new QLabel(this);
    edtdescricao = new QLineEdit(this);
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));
    edtdescricao->setReadOnly(true);
    edtdescricao->setFocusPolicy(Qt::NoFocus);
    edtpercentual_reajuste = new QLineEdit(this);
    edtpercentual_reajuste->setObjectName(QStringLiteral("edtpercentual_reajuste"));
    edtpercentual_reajuste->setMaximumWidth(90);
    edtpercentual_reajuste->setAlignment(Qt::AlignRight);
    ui::takesTypedNumber(edtpercentual_reajuste, QStringLiteral("% Reajuste"));
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    linha->addWidget(lbcadastro);
    linha->addWidget(edtcadastro);
    linha->addWidget(lbdescricao);
    linha->addWidget(edtdescricao, 1);
    linha->addWidget(new QLabel(QStringLiteral("% Reajuste"), this));
    linha->addWidget(edtpercentual_reajuste);
    linha->addWidget(btnfiltrar);
    raiz->addLayout(linha);

    RxDBGrid1 = CriarGradeCustos(this, QStringLiteral("RxDBGrid1"), *tbtemp,
                                 {ColunaNumero("MATERIA_PRIMA", "Código", 70, "0"),
                                  ColunaTexto("DESCRICAO_MATERIA_PRIMA", "Descrição do Material", 480),
                                  ColunaTexto("UNIDADE_CONSUMO", "UN", 40),
                                  ColunaNumero("CUSTO_PADRAO_ANTERIOR", "Custo Atual", 110, ",0.000"),
                                  ColunaNumero("PERCENTUAL_REAJUSTE", "% Reajuste", 100, ",0.000", "0.000", false),
                                  ColunaNumero("CUSTO_PADRAO_ATUAL", "Novo Preço", 110, ",0.000", "0.000", false),
                                  ColunaTexto("DATA", "Data", 90)},
                                 true);
    VirgulaDecimalGrade(RxDBGrid1, {QStringLiteral("PERCENTUAL_REAJUSTE"), QStringLiteral("CUSTO_PADRAO_ATUAL")});
    raiz->addWidget(RxDBGrid1, 1);
    const auto botoes = BarraBotoesCustos(this, raiz, {{"&Gravar", "btnGravar"}, {"&Limpar", "btnlimpar"}, {"&Sair", "btnSair"}});
    btnGravar = botoes[0];
    btnlimpar = botoes[1];
    btnSair = botoes[2];

    connect(rbestrutura, &QRadioButton::toggled, this, [this](bool) { rgfiltroClick(); });
    connect(edtcadastro, &QLineEdit::editingFinished, this, [this] { edtcadastroExit(); });
    // "&Filtrar" leaves the field being typed in first: a code it refuses
    // there lists nothing, told once.
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { btnfiltrarClick(); }, btnfiltrar, 0, false, true});
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtcadastroButtonClick(); }, false, edtcadastro});
    TeclaCadastroFiltro(*this, edtcadastro, [this] {
        return (porFornecedor() ? cadastros::fornecedor() : cadastros::estruturaMateriaPrima()).classeCadastro;
    });
    TeclasLinhasAtualizacao(*this, RxDBGrid1, *tbtemp, QStringLiteral("Confirma a exclusão do Item do Material ?"),
                            CadastroDaColuna(QStringLiteral("Tfrmcad_materia_prima"), windowTitle()));
    TeclaHistoricoCliente(*this);
    // Only "% Reajuste" and "Novo Preço" are typed: the grid is entered on
    // the percentage, the columns before it pass on to it and "Data" to the
    // next line's.
    connect(RxDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual) { RxDBGrid1ColEnter(atual); });
    focoMudou_ = AoEntrarGrade(this, RxDBGrid1, [this] {
        const QModelIndex atual = RxDBGrid1->currentIndex();
        RxDBGrid1->setCurrentIndex(RxDBGrid1->model()->index(atual.isValid() ? atual.row() : 0, ColunaPercentual));
    });

    // A new cost without a percentage: the lines are done with.
    EnterGradeAtualizacao(*this, RxDBGrid1, btnGravar, [this](const QModelIndex& atual) {
        return atual.column() == ColunaNovoCusto && tbtemp->field(QStringLiteral("PERCENTUAL_REAJUSTE")).isNull();
    });
    keys().setEnterAsTab(true);
    rgfiltroClick();
    resize(1200, 640);
}

Tfrmmov_alteracao_custo_padrao_materia_prima::~Tfrmmov_alteracao_custo_padrao_materia_prima()
{
    disconnect(focoMudou_);
}

void Tfrmmov_alteracao_custo_padrao_materia_prima::RxDBGrid1ColEnter(const QModelIndex& atual)
{
    if (!atual.isValid())
        return;
    if (atual.column() < ColunaPercentual) {
        RxDBGrid1->setCurrentIndex(atual.siblingAtColumn(atual.column() + 1));
    } else if (atual.column() == ColunaData) {
        // Past the last line the list is done with.
        if (atual.row() + 1 < RxDBGrid1->model()->rowCount())
            RxDBGrid1->setCurrentIndex(atual.sibling(atual.row() + 1, ColunaPercentual));
        else
            btnGravar->setFocus();
    }
}

void Tfrmmov_alteracao_custo_padrao_materia_prima::screenShown()
{
    btnlimparClick();
}

bool Tfrmmov_alteracao_custo_padrao_materia_prima::porFornecedor() const
{
    return rbfornecedor->isChecked();
}

void Tfrmmov_alteracao_custo_padrao_materia_prima::rgfiltroClick()
{
    lbcadastro->setText(porFornecedor() ? QStringLiteral("Fornecedor") : QStringLiteral("Estrutura"));
    lbdescricao->setText(porFornecedor() ? QStringLiteral("Razão Social / Nome do Fornecedor")
                                         : QStringLiteral("Descrição da Estrutura do Material"));
    edtcadastro->setInputMask(porFornecedor() ? QString() : QStringLiteral("99.99.99.999;_"));
    btnlimparClick();
}

void Tfrmmov_alteracao_custo_padrao_materia_prima::btnlimparClick()
{
    tbtemp->emptyTable();
    edtcadastro->clear();
    edtdescricao->clear();
    edtpercentual_reajuste->clear();
    edtcadastro->setFocus();
}

bool Tfrmmov_alteracao_custo_padrao_materia_prima::edtcadastroExit()
{
    dm->trgeral->ensureActive();
    std::optional<QString> nome;
    bool digitado = false;
    if (porFornecedor()) {
        digitado = !edtcadastro->text().trimmed().isEmpty();
        if (const auto f = BuscarCadastro(*dm->trgeral, cadastros::fornecedor(), edtcadastro->text().trimmed().toInt()))
            nome = f->nome;
    } else if (edtcadastro->text().contains(QRegularExpression(QStringLiteral("\\d")))) {
        digitado = true;
        nome = BuscarCadastroTexto(*dm->trgeral, cadastros::estruturaMateriaPrima(), edtcadastro->text());
    }
    if (!digitado) {
        edtcadastro->clear();
        edtdescricao->clear();
        return true;
    }
    // One not on file is refused where it was typed (F3 registers it): emptied,
    // the update would reach every material.
    return CodigoDigitadoNoCampo(edtcadastro, edtdescricao, lbcadastro->text(), nome);
}

void Tfrmmov_alteracao_custo_padrao_materia_prima::edtcadastroButtonClick()
{
    const CadastroCodigo cadastro = porFornecedor() ? cadastros::fornecedor() : cadastros::estruturaMateriaPrima();
    PedidoPesquisa pedido;
    pedido.modo = porFornecedor() ? QStringLiteral("n") : QStringLiteral("s");
    pedido.indiceNome = cadastro.indiceNome;
    pedido.indiceAlternativo = cadastro.indiceAlternativo;
    pedido.texto = porFornecedor() ? edtdescricao->text() : edtcadastro->text();
    const RespostaPesquisa r = Pesquisar(pedido, [&] { AbrirFormulario(cadastro.classeConsulta, nullptr, true); });
    TituloTelaAtiva = windowTitle();
    if (porFornecedor() && r.escolheu())
        edtcadastro->setText(QString::number(r.codigo));
    else if (!porFornecedor() && !r.texto.trimmed().isEmpty() && r.texto.trimmed().size() <= 15)
        edtcadastro->setText(r.texto.trimmed());
    edtcadastroExit();
    edtcadastro->setFocus();
    edtcadastro->selectAll();
}

void Tfrmmov_alteracao_custo_padrao_materia_prima::btnfiltrarClick()
{
    const int fornecedor = porFornecedor() ? edtcadastro->text().trimmed().toInt() : 0;
    if (porFornecedor() && CampoTextoObrigatorio(edtcadastro->text(), QStringLiteral("Fornecedor da Última Compra"))) {
        edtcadastro->setFocus();
        return;
    }
    // A code left refused keeps what was typed: told again, it lists nothing.
    if (!SemCodigoRecusado(*this))
        return;
    const double reajuste = ui::typedNumber(edtpercentual_reajuste);
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Materiais. Aguarde..."), true);
    tbtemp->emptyTable();
    std::vector<LinhaCustoMaterial> linhas;
    try {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoCustos());
        tr.start();
        linhas = ListarMateriaisCustoPadrao(tr, EmpresaAtual, edtcadastro->text(), fornecedor, reajuste);
        tr.commit();
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    ajustando_ = true;
    for (const LinhaCustoMaterial& l : linhas)
        tbtemp->appendRecord({l.materiaPrima, l.descricao, l.unidade, l.custoAnterior, l.percentual, l.custoAtual,
                              l.data.isValid() ? QVariant(l.data) : QVariant()});
    ajustando_ = false;
    tbtemp->first();
    FecharBarraProgresso();
    RxDBGrid1->setFocus();
    RxDBGrid1->setCurrentIndex(RxDBGrid1->model()->index(0, ColunaPercentual));
}

void Tfrmmov_alteracao_custo_padrao_materia_prima::btnGravarClick()
{
    if (tbtemp->isEditing())
        tbtemp->post();
    if (tbtemp->isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem Materiais a serem Atualizados. Verifique..."));
        edtcadastro->setFocus();
        return;
    }
    std::vector<LinhaCustoMaterial> linhas;
    for (tbtemp->first(); !tbtemp->eof(); tbtemp->next()) {
        LinhaCustoMaterial l;
        l.materiaPrima = tbtemp->field(QStringLiteral("MATERIA_PRIMA")).asInt();
        l.descricao = tbtemp->field(QStringLiteral("DESCRICAO_MATERIA_PRIMA")).asString();
        l.custoAnterior = tbtemp->field(QStringLiteral("CUSTO_PADRAO_ANTERIOR")).asDouble();
        l.percentual = tbtemp->field(QStringLiteral("PERCENTUAL_REAJUSTE")).asDouble();
        l.custoAtual = tbtemp->field(QStringLiteral("CUSTO_PADRAO_ATUAL")).asDouble();
        linhas.push_back(l);
    }
    if (!GravarAtualizacaoCustos(
            QStringLiteral("Atualizando o Custo Padrão dos Materiais. Aguarde..."),
            [&linhas](db::Transaction& tr) {
                return GravarCustoPadraoMateriais(tr, EmpresaAtual, linhas, HojeEstacao());
            },
            QStringLiteral("Materiais")))
        return;
    btnlimparClick();
}
