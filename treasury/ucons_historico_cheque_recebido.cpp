#include "treasury/ucons_historico_cheque_recebido.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "treasury/campos_tesouraria.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const StatusHistoricoCheque[5] = {"Pendente", "Depósito", "Baixado", "Devolvido", "Todos"};
const QString OrdemInicialHistoricoCheque =
    QStringLiteral("CH.EMPRESA, CL.NOME, CH.CLIENTE, BA.NOME, CH.NUMERO_CHEQUE");
const QList<QPair<QString, QString>> OrdensHistoricoCheque = {
    {QStringLiteral("Nome do Banco"), QStringLiteral("BA.NOME, CH.NUMERO_CHEQUE")},
    {QStringLiteral("Nº Cheque"), QStringLiteral("CH.NUMERO_CHEQUE, BA.NOME")},
    {QStringLiteral("Emissão"), QStringLiteral("CH.EMISSAO, CL.NOME")},
    {QStringLiteral("Vencimento"), QStringLiteral("CH.VENCIMENTO, CL.NOME")},
    {QStringLiteral("Valor"), QStringLiteral("CH.VALOR, CL.NOME")},
    {QStringLiteral("Cliente"), QStringLiteral("CH.CLIENTE, CH.NUMERO_CHEQUE")},
    {QStringLiteral("Nome do Cliente"), QStringLiteral("CL.NOME, CH.NUMERO_CHEQUE")},
};

QLineEdit* campoLeituraHistorico(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    return e;
}

} // namespace

Tfrmcons_historico_cheque_recebido::Tfrmcons_historico_cheque_recebido(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_historico_cheque_recebido"), parent)
{
    setWindowTitle(QStringLiteral("Histórico dos Cheques Recebidos..."));
    AbrirParametrosEmpresa();
    trcheque = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    qrcheque_recebido = std::make_unique<db::Query>(*trcheque, QString());
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral(" Exibir Somente os Cheques "), this);
    auto* linhaCaixas = new QHBoxLayout(grupo);
    const char* nomes[5] = {"cbpendente", "cbdeposito", "cbbaixado", "cbdevolvido", "cbtodos"};
    const char* textos[5] = {"Pendentes", "Em Depósito", "Baixados", "Devolvidos", "Todos"};
    for (int i = 0; i < 5; ++i) {
        caixas[i] = new QCheckBox(QString::fromUtf8(textos[i]), grupo);
        caixas[i]->setObjectName(QString::fromLatin1(nomes[i]));
        linhaCaixas->addWidget(caixas[i]);
        connect(caixas[i], &QCheckBox::clicked, this, [this, i] { marcar(i); });
    }
    raiz->addWidget(grupo);
    dbgrid = new QTableView(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(dbgrid, 1);
    auto* totais = new QGridLayout;
    const char* rotulos[5] = {"Pendentes", "Em Depósito", "Baixados", "Devolvidos", "Total Geral ==>"};
    for (int i = 0; i < 5; ++i) {
        edttotais[i] = campoLeituraHistorico(this, QStringLiteral("edttotal%1").arg(i));
        edttotais[i]->setAlignment(Qt::AlignRight);
        edttotais[i]->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(new QLabel(QString::fromUtf8(rotulos[i]), this), 0, i);
        totais->addWidget(edttotais[i], 1, i);
    }
    raiz->addLayout(totais);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* limpar = new QPushButton(QStringLiteral("&Limpar"), this);
    limpar->setObjectName(QStringLiteral("btnlimpar"));
    auto* sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(limpar);
    botoes->addWidget(sair);
    raiz->addLayout(botoes);
    connect(limpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(sair, ui::Screen::ButtonRole::ClosesWindow);
    connect(dbgrid, &QTableView::doubleClicked, this, [this] { abrirFicha(); });
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { abrirFicha(); }, false, dbgrid});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    DeclararHistoricoClienteTesouraria(*this);
    connect(dbgrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (modelo_ && secao >= 0 && secao < modelo_->columnCount())
            ordenarPor(modelo_->column(secao).caption);
    });
    resize(1000, 620);
}

Tfrmcons_historico_cheque_recebido::~Tfrmcons_historico_cheque_recebido() = default;

void Tfrmcons_historico_cheque_recebido::screenShown()
{
    btnlimparClick();
}

void Tfrmcons_historico_cheque_recebido::btnlimparClick()
{
    ordem_ = OrdemInicialHistoricoCheque;
    marcar(0);
    if (modelo_)
        for (int c = 0; c < modelo_->columnCount(); ++c)
            modelo_->setHeaderForeground(c, modelo_->column(c).caption == QLatin1String("Nome do Cliente")
                                                ? QColor(0, 0, 255)
                                                : QColor());
}

void Tfrmcons_historico_cheque_recebido::marcar(int caixa)
{
    for (int i = 0; i < 5; ++i)
        caixas[i]->setChecked(i == caixa);
    status_ = QString::fromUtf8(StatusHistoricoCheque[caixa]);
    carregar();
}

void Tfrmcons_historico_cheque_recebido::ordenarPor(const QString& titulo)
{
    for (const auto& o : OrdensHistoricoCheque)
        if (o.first == titulo)
            ordem_ = o.second;
    carregar();
    for (int c = 0; c < modelo_->columnCount(); ++c)
        modelo_->setHeaderForeground(c, modelo_->column(c).caption == titulo ? QColor(0, 0, 255) : QColor());
}

void Tfrmcons_historico_cheque_recebido::carregar()
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Cheques Recebidos. Aguarde..."));
    struct FechaBarraHistorico {
        ~FechaBarraHistorico()
        {
            if (frmbarra_progresso)
                frmbarra_progresso->fechar();
        }
    } fecha;
    const bool todos = status_ == QLatin1String("Todos");
    trcheque->ensureActive();
    dbgrid->setModel(nullptr);
    delete modelo_;
    qrcheque_recebido->close();
    // The order is one of the program's own clauses above.
    qrcheque_recebido->setSql(
        QStringLiteral("SELECT CH.EMPRESA, CH.NUMERO, CH.BANCO, BA.NOME AS NOME_BANCO, CH.AGENCIA, CH.NUMERO_CONTA, "
                       "CH.NUMERO_CHEQUE, CH.VALOR, CH.CLIENTE, CL.NOME AS NOME_CLIENTE, CH.TITULAR, CH.EMISSAO, "
                       "CH.VENCIMENTO, CH.STATUS FROM CHEQUE_RECEBIDO CH LEFT JOIN CLIENTE CL ON "
                       "CL.EMPRESA = CH.EMPRESA AND CL.CADASTRO = CH.CLIENTE LEFT JOIN BANCO BA ON "
                       "BA.CADASTRO = CH.BANCO WHERE CH.EMPRESA = :EMPRESA")
        + (todos ? QString() : QStringLiteral(" AND CH.STATUS = :STATUS")) + QStringLiteral(" ORDER BY ") + ordem_);
    qrcheque_recebido->setInt("EMPRESA", EmpresaAtual);
    if (!todos)
        qrcheque_recebido->setString("STATUS", status_);
    qrcheque_recebido->open();
    modelo_ = new ui::DataTableModel(*qrcheque_recebido, dbgrid);
    modelo_->setColumns({{QStringLiteral("NOME_BANCO"), QStringLiteral("Nome do Banco"), 160},
                         {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 80},
                         {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 85, Qt::AlignCenter},
                         {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 85, Qt::AlignCenter},
                         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00")},
                         {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 60},
                         {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Nome do Cliente"), 300}});
    modelo_->setRowForeground([this](int linha) {
        const QString s = modelo_->value(linha, QStringLiteral("STATUS")).toString();
        return s == ChequePendente   ? QColor(0, 0, 0)
               : s == ChequeDeposito ? QColor(0, 0, 255)
               : s == ChequeBaixado  ? QColor(0, 128, 0)
                                     : QColor(255, 0, 0);
    });
    dbgrid->setModel(modelo_);
    modelo_->setupView(dbgrid);
    const TotaisChequesRecebidos t = SomarChequesRecebidos(*trcheque);
    const double valores[5] = {t.pendentes, t.emDeposito, t.baixados, t.devolvidos, t.geral};
    for (int i = 0; i < 5; ++i)
        edttotais[i]->setText(os::formatNumber(valores[i], 2));
    if (linhas() > 0)
        dbgrid->setCurrentIndex(modelo_->index(0, 0));
    dbgrid->setFocus();
}

int Tfrmcons_historico_cheque_recebido::linhas() const { return modelo_ ? modelo_->rowCount() : 0; }

QVariant Tfrmcons_historico_cheque_recebido::valor(int linha, const QString& campo) const
{
    return modelo_ ? modelo_->value(linha, campo) : QVariant();
}

void Tfrmcons_historico_cheque_recebido::abrirFicha()
{
    const int linha = dbgrid->currentIndex().row();
    if (linha < 0 || linha >= linhas())
        return;
    NumeroDocumento = valor(linha, QStringLiteral("NUMERO")).toInt();
    ClienteAtual = valor(linha, QStringLiteral("CLIENTE")).toInt();
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente_cheque_recebido"), nullptr, true);
}

// ---------------------------------------------------------------- the sheet

Tfrmcons_historico_cliente_cheque_recebido::Tfrmcons_historico_cliente_cheque_recebido(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_historico_cliente_cheque_recebido"), parent)
{
    setWindowTitle(QStringLiteral("Consulta dos Cheques Recebidos..."));
    TituloTelaAtiva = windowTitle();
    trficha = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    qrit_cheque_recebido = std::make_unique<db::Query>(*trficha, QString());
    cliente_ = ClienteAtual;
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    auto* numero = new QHBoxLayout;
    edtnumero = campoLeituraHistorico(this, QStringLiteral("edtnumero"));
    edtnumero->setMaxLength(8);
    edtnumero->setMaximumWidth(90);
    auto* anterior = BotaoPassoTesouraria(this, "btnanterior", QStringLiteral("<"));
    anterior->setToolTip(QStringLiteral("Vai para o registro anterior"));
    auto* proximo = BotaoPassoTesouraria(this, "btnproximo", QStringLiteral(">"));
    proximo->setToolTip(QStringLiteral("Vai para o próximo registro"));
    edtstatus = campoLeituraHistorico(this, QStringLiteral("edtstatus"));
    numero->addWidget(edtnumero);
    numero->addWidget(anterior);
    numero->addWidget(proximo);
    numero->addStretch();
    numero->addWidget(edtstatus);
    raiz->addLayout(numero);
    const QList<QPair<QString, QString>> rotulos = {
        {"BANCO", "Banco"},
        {"NOME_BANCO", "Nome do Banco"},
        {"AGENCIA", "Agência"},
        {"NUMERO_CONTA", "Nr. Conta"},
        {"NUMERO_CHEQUE", "Nr. Cheque"},
        {"EMISSAO", "Emissão"},
        {"VENCIMENTO", "Vencimento"},
        {"VALOR", "Valor"},
        {"CLIENTE", "Cliente"},
        {"NOME_CLIENTE", "Razão Social / Nome do Cliente"},
        {"TITULAR", "Razão Social / Nome do Titular do Cheque"},
        {"OBSERVACAO", "Observação"},
        {"TOTAL", "R$ Total"},
        {"CONTA", "Conta"},
        {"DESCRICAO_CONTA", "Descrição da Conta Bancária ( Depósito do Cheque )"},
    };
    for (int i = 0; i < rotulos.size(); ++i) {
        QLineEdit* e = campoLeituraHistorico(this, QStringLiteral("edt") + rotulos.at(i).first.toLower());
        form->addWidget(new QLabel(rotulos.at(i).second, this), (i / 3) * 2, i % 3);
        form->addWidget(e, (i / 3) * 2 + 1, i % 3);
        campos_ << qMakePair(rotulos.at(i).first, e);
    }
    edtnome_cliente = findChild<QLineEdit*>(QStringLiteral("edtnome_cliente"));
    edtconta = findChild<QLineEdit*>(QStringLiteral("edtconta"));
    edtdescricao_conta = findChild<QLineEdit*>(QStringLiteral("edtdescricao_conta"));
    raiz->addLayout(form);
    dbgrid = new QTableView(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(dbgrid, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(sair);
    raiz->addLayout(botoes);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(sair, ui::Screen::ButtonRole::ClosesWindow);
    connect(anterior, &QToolButton::clicked, this, [this] { this->anterior(); });
    connect(proximo, &QToolButton::clicked, this, [this] { this->proximo(); });
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { this->anterior(); }, false, edtnumero});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { this->proximo(); }, false, edtnumero});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    resize(980, 600);
    carregar(NumeroDocumento);
}

Tfrmcons_historico_cliente_cheque_recebido::~Tfrmcons_historico_cliente_cheque_recebido() = default;

void Tfrmcons_historico_cliente_cheque_recebido::carregar(int numero)
{
    trficha->ensureActive();
    const auto ficha = LerFichaChequeRecebido(*trficha, numero);
    const ChequeRecebido c = ficha ? ficha->cheque : ChequeRecebido{};
    const auto data = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    const QMap<QString, QString> valores = {
        {"BANCO", ficha ? QString::number(c.banco) : QString()},
        {"NOME_BANCO", c.nomeBanco},
        {"AGENCIA", c.agencia},
        {"NUMERO_CONTA", c.numeroConta},
        {"NUMERO_CHEQUE", ficha ? QString::number(c.numeroCheque) : QString()},
        {"EMISSAO", data(c.emissao)},
        {"VENCIMENTO", data(c.vencimento)},
        {"VALOR", ficha ? os::formatNumber(c.valor, 2, false) : QString()},
        {"CLIENTE", ficha ? QString::number(c.cliente) : QString()},
        {"NOME_CLIENTE", c.nomeCliente},
        {"TITULAR", c.titular},
        {"OBSERVACAO", c.observacao},
        {"TOTAL", ficha ? os::formatNumber(c.total, 2) : QString()},
        {"CONTA", ficha && ficha->contaDeposito ? QString::number(ficha->contaDeposito) : QString()},
        {"DESCRICAO_CONTA", ficha ? ficha->descricaoContaDeposito : QString()},
    };
    for (const auto& [campo, e] : campos_)
        e->setText(valores.value(campo));
    edtnumero->setText(ficha ? QString::number(c.numero) : QString());
    edtstatus->setText(c.status);
    dbgrid->setModel(nullptr);
    delete modelo_;
    qrit_cheque_recebido->close();
    qrit_cheque_recebido->setSql(QStringLiteral(
        "SELECT I.DOCUMENTO, I.CLIENTE, I.NUMERO, I.SERIE, I.SEQ, I.ITEM, I.CHEQUE_RECEBIDO, I.VALOR, R.EMISSAO, "
        "R.VENCIMENTO, R.VALOR AS VALOR_TITULO, R.SALDO, R.VALOR_CHEQUE FROM IT_CHEQUE_RECEBIDO I LEFT JOIN RECEBER R ON "
        "R.EMPRESA = I.EMPRESA AND R.DOCUMENTO = I.DOCUMENTO AND R.CLIENTE = I.CLIENTE AND R.NUMERO = I.NUMERO AND "
        "R.SERIE = I.SERIE AND R.SEQ = I.SEQ WHERE I.EMPRESA = :EMPRESA AND I.CHEQUE_RECEBIDO = :NUMERO "
        "ORDER BY I.EMPRESA, I.DOCUMENTO, I.CLIENTE, I.NUMERO, I.SERIE, I.SEQ, I.ITEM"));
    qrit_cheque_recebido->setInt("EMPRESA", EmpresaAtual);
    qrit_cheque_recebido->setInt("NUMERO", ficha ? c.numero : 0);
    qrit_cheque_recebido->open();
    modelo_ = new ui::DataTableModel(*qrit_cheque_recebido, dbgrid);
    modelo_->setColumns({{"DOCUMENTO", "Doc", 40},
                         {"NUMERO", "Número", 70},
                         {"SERIE", "Série", 45},
                         {"SEQ", "Parc.", 45},
                         {"EMISSAO", "Emissão", 85, Qt::AlignCenter},
                         {"VENCIMENTO", "Vencimento", 85, Qt::AlignCenter},
                         {"VALOR_TITULO", "Valor", 95, {}, ",0.00"},
                         {"SALDO", "Saldo", 95, {}, ",0.00"},
                         {"VALOR", "R$ Cheque", 95, {}, ",0.00"}});
    dbgrid->setModel(modelo_);
    modelo_->setupView(dbgrid);
}

void Tfrmcons_historico_cliente_cheque_recebido::anterior()
{
    const int n = PassoChequeCliente(*trficha, cliente_, (QStringLiteral("0") + edtnumero->text()).toInt(), true);
    if (n > 0)
        carregar(n);
    edtnumero->selectAll();
}

void Tfrmcons_historico_cliente_cheque_recebido::proximo()
{
    const int n = PassoChequeCliente(*trficha, cliente_, (QStringLiteral("0") + edtnumero->text()).toInt(), false);
    if (n > 0)
        carregar(n);
    edtnumero->selectAll();
}
