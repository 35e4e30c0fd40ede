#include "treasury/ucons_extrato_bancario_cheque_recebido.h"

#include "frames/protocolo_pesquisa.h"
#include "platform/os/numbers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char* const RotulosFaixas[QuantidadeFaixas] = {
    "Filtrar os Cheques Vencidos          ==>", "Filtrar os Cheques Pré 01..15 Dias ==>",
    "Filtrar os Cheques Pré 16..30 Dias ==>",   "Filtrar os Cheques Pré 31..60 Dias ==>",
    "Filtrar os Cheques Pré 61..90 Dias ==>",   "Filtrar os Cheques Pré   91..120 Dias  ==>",
    "Filtrar os Cheques Pré 121..150 Dias  ==>", "Filtrar os Cheques Pré 151..180 Dias  ==>",
    "Filtrar os Cheques Pré Mais 180 Dias  ==>"};

const char* const RotulosTotaisMapa[QuantidadeFaixas] = {
    "Total dos Cheques Vencidos ==>",          "Total dos Cheques Pré 01 à 15 Dias ==>",
    "Total dos Cheques Pré 16 à 30 Dias ==>",  "Total dos Cheques Pré 31 à 60 Dias ==>",
    "Total dos Cheques Pré 61 à 90 Dias ==>",  "Total dos Cheques Pré   91 à 120 Dias ==>",
    "Total dos Cheques Pré 121 à 150 Dias ==>", "Total dos Cheques Pré 151 à 180 Dias ==>",
    "Total dos Cheques Pré Mais de 180 Dias ==>"};

const QString OrdemClienteCheque =
    QStringLiteral("C.NOME, CH.CLIENTE, B.NOME, CH.BANCO, CH.NUMERO_CONTA, CH.NUMERO_CHEQUE, CH.VALOR");

} // namespace

Tfrmcons_extrato_bancario_cheque_recebido::Tfrmcons_extrato_bancario_cheque_recebido(QWidget* parent)
    : TfrmVisaoExtratoBase(QStringLiteral("frmcons_extrato_bancario_cheque_recebido"),
                           QStringLiteral("Consulta dos Cheques Recebidos da Conta..:   "), parent)
{
    montar({{QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 60},
            {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 220},
            {QStringLiteral("TITULAR"), QStringLiteral("Títular do Cheque"), 180},
            {QStringLiteral("NOME_BANCO"), QStringLiteral("Nome do Banco"), 140},
            {QStringLiteral("NUMERO_CHEQUE"), QStringLiteral("Nº Cheque"), 75},
            {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencto"), 85},
            {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00")}},
           {{QStringLiteral("Cliente"), QStringLiteral("CH.CLIENTE, CH.NUMERO")},
            {QStringLiteral("Razão Social / Nome do Cliente"), OrdemClienteCheque},
            {QStringLiteral("Títular do Cheque"), QStringLiteral("CH.TITULAR, CH.NUMERO")},
            {QStringLiteral("Nome do Banco"), QStringLiteral("B.NOME, CH.NUMERO")},
            {QStringLiteral("Nº Cheque"), QStringLiteral("CH.NUMERO_CHEQUE, CH.NUMERO")},
            {QStringLiteral("Vencto"), QStringLiteral("CH.VENCIMENTO, CH.NUMERO")},
            {QStringLiteral("Valor"), QStringLiteral("CH.VALOR, CH.NUMERO")}},
           OrdemClienteCheque, true);

    auto* grupo = new QGroupBox(QStringLiteral(" Opções de Filtro"), this);
    auto* faixas = new QGridLayout(grupo);
    for (int f = 0; f < QuantidadeFaixas; ++f) {
        cbfaixas[f] = new QCheckBox(QString::fromUtf8(RotulosFaixas[f]), grupo);
        cbfaixas[f]->setObjectName(QStringLiteral("cbfaixa%1").arg(f));
        cbfaixas[f]->setChecked(true);
        edttotais[f] = new QLabel(QStringLiteral("0,00"), grupo);
        edttotais[f]->setAlignment(Qt::AlignRight);
        faixas->addWidget(cbfaixas[f], f % 5, (f / 5) * 2);
        faixas->addWidget(edttotais[f], f % 5, (f / 5) * 2 + 1);
        connect(cbfaixas[f], &QCheckBox::toggled, this, [this] { ler(); });
    }
    faixas->addWidget(new QLabel(QStringLiteral("Total dos Cheques Pré ==>"), grupo), 4, 2);
    edttotal = new QLabel(QStringLiteral("0,00"), grupo);
    edttotal->setAlignment(Qt::AlignRight);
    faixas->addWidget(edttotal, 4, 3);
    layoutTopo()->addWidget(grupo);
    auto* ordens = new QHBoxLayout;
    cbnome_cliente = new QCheckBox(QStringLiteral("Consultar pelo Nome do Cliente ( F2 )"), this);
    cbtitular = new QCheckBox(QStringLiteral("Consultar pelo Títular do Cheque ( F3 )"), this);
    cbnome_cliente->setChecked(true);
    ordens->addWidget(cbnome_cliente);
    ordens->addWidget(cbtitular);
    ordens->addStretch();
    layoutTopo()->addLayout(ordens);
    const auto ordenarCliente = [this] {
        cbnome_cliente->setChecked(true);
        cbtitular->setChecked(false);
        ordenarPor(QStringLiteral("Razão Social / Nome do Cliente"));
    };
    const auto ordenarTitular = [this] {
        cbtitular->setChecked(true);
        cbnome_cliente->setChecked(false);
        ordenarPor(QStringLiteral("Títular do Cheque"));
    };
    connect(cbnome_cliente, &QCheckBox::clicked, this, ordenarCliente);
    connect(cbtitular, &QCheckBox::clicked, this, ordenarTitular);
    keys().addAction({Qt::Key_F2, Qt::NoModifier, ordenarCliente});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, ordenarTitular});
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier, [this] { escolher(); }, false, grade});
    connect(grade, &QTableView::doubleClicked, this, [this] { escolher(); });
    resize(1000, 640);
}

QString Tfrmcons_extrato_bancario_cheque_recebido::sql() const
{
    QStringList faixas;
    for (int f = 0; f < QuantidadeFaixas; ++f) {
        if (!cbfaixas[f] || !cbfaixas[f]->isChecked())
            continue;
        const LimitesFaixa l = LimitesDaFaixa(static_cast<FaixaVencimento>(f), hoje());
        QStringList partes;
        if (l.inicio.isValid())
            partes << QStringLiteral("CAST(CH.VENCIMENTO AS DATE) >= :INICIO_%1").arg(f);
        if (l.fim.isValid())
            partes << QStringLiteral("CAST(CH.VENCIMENTO AS DATE) <= :FIM_%1").arg(f);
        faixas << QStringLiteral("(%1)").arg(partes.join(QStringLiteral(" AND ")));
    }
    return QStringLiteral("SELECT CH.NUMERO, CH.CLIENTE, C.NOME NOME_CLIENTE, CH.TITULAR, CH.BANCO, B.NOME NOME_BANCO, "
                          "CH.AGENCIA, CH.NUMERO_CONTA, CH.NUMERO_CHEQUE, CH.EMISSAO, CH.VENCIMENTO, CH.VALOR "
                          "FROM CHEQUE_RECEBIDO CH "
                          "LEFT JOIN CLIENTE C ON C.EMPRESA = CH.EMPRESA AND C.CADASTRO = CH.CLIENTE "
                          "LEFT JOIN BANCO B ON B.CADASTRO = CH.BANCO "
                          "WHERE CH.EMPRESA = :EMPRESA AND CH.CONTA_CORRENTE = :CONTA AND CH.STATUS = 'Pendente' "
                          "AND ") +
           (faixas.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(%1)").arg(faixas.join(QStringLiteral(" OR "))));
}

void Tfrmcons_extrato_bancario_cheque_recebido::vincular(db::Query& q)
{
    for (int f = 0; f < QuantidadeFaixas; ++f) {
        if (!cbfaixas[f] || !cbfaixas[f]->isChecked())
            continue;
        const LimitesFaixa l = LimitesDaFaixa(static_cast<FaixaVencimento>(f), hoje());
        if (l.inicio.isValid())
            q.setDate(QStringLiteral("INICIO_%1").arg(f), l.inicio);
        if (l.fim.isValid())
            q.setDate(QStringLiteral("FIM_%1").arg(f), l.fim);
    }
}

QColor Tfrmcons_extrato_bancario_cheque_recebido::corLinha(int linha) const
{
    const QDate v = valor(linha, QStringLiteral("VENCIMENTO")).toDate();
    return v.isValid() && v < hoje() ? QColor(255, 0, 0) : QColor();
}

void Tfrmcons_extrato_bancario_cheque_recebido::aposLer()
{
    totais_.fill(0);
    total_ = 0;
    for (int i = 0; i < linhas(); ++i) {
        const double v = valor(i, QStringLiteral("VALOR")).toDouble();
        totais_[FaixaDoVencimento(valor(i, QStringLiteral("VENCIMENTO")).toDate(), hoje())] += v;
        total_ += v;
    }
    for (int f = 0; f < QuantidadeFaixas; ++f) {
        totais_[f] = os::roundHalfAway(totais_[f], 2);
        if (edttotais[f])
            edttotais[f]->setText(os::formatNumber(totais_[f], 2));
    }
    total_ = os::roundHalfAway(total_, 2);
    if (edttotal)
        edttotal->setText(os::formatNumber(total_, 2));
}

void Tfrmcons_extrato_bancario_cheque_recebido::escolher()
{
    const QModelIndex atual = grade->currentIndex();
    if (!atual.isValid())
        return;
    CodigoSelecionado = valor(atual.row(), QStringLiteral("NUMERO")).toInt();
    accept();
}

void Tfrmcons_extrato_bancario_cheque_recebido::imprimir()
{
    // Printed by customer and bank, whatever the order on screen.
    db::Query impressao(*trvisao, sql() + QStringLiteral(" ORDER BY C.NOME, CH.CLIENTE, B.NOME, CH.BANCO, "
                                                         "CH.VENCIMENTO, CH.NUMERO_CHEQUE"));
    impressao.setInt("EMPRESA", EmpresaAtual);
    impressao.setInt("CONTA", conta());
    vincular(impressao);
    impressao.open();
    imprimirMapa(QStringLiteral("Mapa dos Cheques Recebidos da Conta   "),
                 {{QStringLiteral("Agência"), QStringLiteral("AGENCIA"), 55},
                  {QStringLiteral("Nº Conta"), QStringLiteral("NUMERO_CONTA"), 70},
                  {QStringLiteral("Nº Cheque"), QStringLiteral("NUMERO_CHEQUE"), 60},
                  {QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), 65},
                  {QStringLiteral("Vencto"), QStringLiteral("VENCIMENTO"), 65},
                  {QStringLiteral("Titular"), QStringLiteral("TITULAR"), 160},
                  {QStringLiteral("Valor"), QStringLiteral("VALOR"), 80, QStringLiteral(",0.00")}},
                 {{{QStringLiteral("CLIENTE")},
                   {QStringLiteral("CLIENTE"), QStringLiteral("NOME_CLIENTE")},
                   QStringLiteral("T.O.T.A.L    C.L.I.E.N.T.E...:")},
                  {{QStringLiteral("CLIENTE"), QStringLiteral("BANCO")},
                   {QStringLiteral("BANCO"), QStringLiteral("NOME_BANCO")},
                   QStringLiteral("T.O.T.A.L    B.A.N.C.O...:")}},
                 &impressao, [this](TfrmVisaoExtratoResumo& r) {
                     for (int f = 0; f < QuantidadeFaixas; ++f)
                         r.linha(QString::fromUtf8(RotulosTotaisMapa[f]), totais_[f]);
                     r.linha(QStringLiteral("Total dos Cheques Pré ==>"), total_);
                 });
}
