#include "stock/visao_nota_operacao.h"
#include "platform/ui/screen.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/format.h"
#include "platform/ui/table_model.h"
#include "services/globais.h"
#include "services/udm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

QString SqlNotaCompraOperacao(const QString& condicao)
{
    return QStringLiteral(
               "SELECT E.*, F.NOME AS NOME_FORNECEDOR_CADASTRO, N.DESCRICAO AS DESCRICAO_NATUREZA, "
               "T.NOME AS NOME_TRANSPORTADORA, M.DESCRICAO AS DESCRICAO_TIPO_FRETE, "
               "P.DESCRICAO AS DESCRICAO_PLANO_CONTAS FROM ENTRADA E "
               "LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR "
               "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = E.EMPRESA AND N.CADASTRO = E.NATUREZA "
               "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = E.EMPRESA AND T.CADASTRO = E.TRANSPORTADORA "
               "LEFT JOIN MODALIDADE_FRETE M ON M.CADASTRO = E.MODALIDADE_FRETE "
               "LEFT JOIN PLANO_CONTAS P ON P.EMPRESA = E.EMPRESA AND P.CADASTRO = E.PLANO_CONTAS "
               "WHERE E.EMPRESA = :EMPRESA ") +
        condicao;
}

QString SqlItensNotaCompraOperacao()
{
    return QStringLiteral("SELECT SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, ICMS, IPI, TOTAL FROM "
                          "IT_ENTRADA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ");
}

QString SqlNotaVendaOperacao()
{
    return QStringLiteral(
        "SELECT N.*, M.DESCRICAO AS DESCRICAO_MODALIDADE_FRETE, "
        "TRIM(COALESCE(TRIM(N.ENDERECO_CLIENTE) || ' ', '') || COALESCE(TRIM(N.BAIRRO_CLIENTE) || ' ', '') || "
        "COALESCE(TRIM(N.CEP_CLIENTE) || ' ', '') || COALESCE(TRIM(N.CIDADE_CLIENTE) || ' ', '') || "
        "COALESCE(TRIM(N.ESTADO_CLIENTE), '')) AS ENDERECO_COMPLETO_CLIENTE "
        "FROM NOTA N LEFT JOIN MODALIDADE_FRETE M ON M.CADASTRO = N.MODALIDADE_FRETE "
        "WHERE N.EMPRESA = :EMPRESA AND N.SERIE = :SERIE AND N.NUMERO = :NUMERO");
}

QString SqlItensNotaVendaOperacao()
{
    return QStringLiteral("SELECT I.SEQ, I.PRODUTO, I.DESCRICAO, I.UNIDADE, I.REFERENCIA, I.LOTE, I.QUANTIDADE, "
                          "I.VALOR, I.TOTAL FROM IT_NOTA I WHERE I.EMPRESA = :EMPRESA AND I.SERIE = :SERIE AND "
                          "I.NUMERO = :NUMERO ORDER BY I.SEQ");
}

namespace {

const QString Dinheiro = QStringLiteral(",0.00");
const QString Quantidade = QStringLiteral(",0.000");

} // namespace

DeclaracaoVisaoNota DeclaracaoVisaoNotaCompra()
{
    DeclaracaoVisaoNota d;
    const QString data = QStringLiteral("data");
    d.cabecalho = {
        {{},
         {{"FORNECEDOR", "Fornecedor"},
          {"NOME_FORNECEDOR_CADASTRO", "Razão Social / Nome do Fornecedor", {}, 4},
          {"NOTA", "Nº. Nota Fiscal"},
          {"SERIE", "Série"},
          {"SEGMENTACAO", "Segmentação"}}},
        {{},
         {{"TOTAL_PRODUTO_INF", "Total Produtos", Dinheiro},
          {"TOTAL_NOTA_INF", "Total Nota", Dinheiro},
          {"EMISSAO", "Emissão", data},
          {"RECEBIMENTO", "Recebimento", data},
          {"NATUREZA", "Natureza"},
          {"DESCRICAO_NATUREZA", "Descrição da Natureza de Operação", {}, 3}}},
        {{},
         {{"TRANSPORTADORA", "Transportadora"},
          {"NOME_TRANSPORTADORA", "Razão Social / Nome da Transportadora", {}, 3},
          {"MODALIDADE_FRETE", "Tipo de Frete"},
          {"DESCRICAO_TIPO_FRETE", "Descrição do Tipo de Frete", {}, 3}}},
        {QStringLiteral("  Conhecimento de Frete  "),
         {{"NUMERO_CONHEC_FRETE", "Número"},
          {"VALOR_CONHEC_FRETE", "Valor Frete", Dinheiro},
          {"BASE_CONHEC_FRETE", "Base Cálculo", Dinheiro},
          {"ALIQUOTA_ICMS_CONHEC_FRETE", "Aliquota Icms", Dinheiro},
          {"VALOR_ICMS_CONHEC_FRETE", "Valor Icms", Dinheiro},
          {"CNPJ_CPF_TRANSPORTADORA", "Cnpj Transportadora", {}, 2}}},
        {{},
         {{"VALOR_FRETE", "Valor Frete", Dinheiro},
          {"VALOR_DESPESA", "Outras Despesas", Dinheiro},
          {"VALOR_DESCONTO_PRODUTO", "Desc Produto", Dinheiro},
          {"VALOR_DESCONTO", "Desc. Total", Dinheiro},
          {"PLANO_CONTAS", "Plano Contas", {}, 2},
          {"DESCRICAO_PLANO_CONTAS", "Descrição do Plano de Contas", {}, 3}}},
    };
    d.colunas = {{"MATERIA_PRIMA", "Código"},
                 {"DESCRICAO", "Descrição do Material", {}, 420},
                 {"UNIDADE", "UN", {}, 45},
                 {"QUANTIDADE", "Quantidade", Quantidade},
                 {"VALOR", "Valor", QStringLiteral(",0.0000")},
                 {"ICMS", "Icms", Dinheiro, 70},
                 {"IPI", "Ipi", Dinheiro, 70},
                 {"TOTAL", "Total", Dinheiro, 110}};
    d.rodape = {{{},
                 {{"BASE_ICMS", "Base ICMS", Dinheiro},
                  {"VALOR_ICMS", "Valor ICMS", Dinheiro},
                  {"BASE_SUBSTITUICAO", "Base Subst.Trib.", Dinheiro},
                  {"VALOR_SUBSTITUICAO", "Valor Subst.Trib.", Dinheiro},
                  {"BASE_IPI", "Base IPI", Dinheiro},
                  {"VALOR_IPI", "Valor IPI", Dinheiro},
                  {"TOTAL_PRODUTO", "R$  Produtos", Dinheiro},
                  {"TOTAL", "R$  Nota", Dinheiro}}}};
    return d;
}

DeclaracaoVisaoNota DeclaracaoVisaoNotaVenda(bool visao)
{
    DeclaracaoVisaoNota d;
    const QString data = QStringLiteral("data");
    const QString marca = QStringLiteral("marca");
    LinhaVisaoNota primeira{{},
                            {{"SERIE", "Série"},
                             {"CLIENTE", "Cliente"},
                             {"NOME_CLIENTE", "Razão Social / Nome do Cliente", {}, 4},
                             {"CNPJ_CPF_CLIENTE", "CNPJ / CPF", {}, 2},
                             {"IE_RG_CLIENTE", "Insc.Estadual / RG", {}, 2}}};
    if (visao) {
        primeira.campos.prepend({"NUMERO", "Nº Nota Fiscal"});
        primeira.campos.prepend({"STATUS", "Status", {}, 2});
    }
    d.cabecalho = {
        primeira,
        {{},
         {{"ENDERECO_COMPLETO_CLIENTE", "Endereço", {}, 6},
          {"FONE_CLIENTE", "Fone", {}, 2},
          {"CONTATO", "Contato", {}, 2}}},
        {{},
         {{"NATUREZA_OPERACAO", "Natureza"},
          {"DESCRICAO_NATUREZA_OPERACAO", "Descrição da Natureza de Operação", {}, 4},
          {"EMISSAO", "Data Emissão", data},
          {"DATA_SAIDA", "Data Saída", data},
          {"HORA_SAIDA", "Hora Saída"},
          {"ALIQUOTA_ICMS", "%  ICMS", Dinheiro}}},
        {{},
         {{"REPRESENTANTE", "Representante"},
          {"NOME_REPRESENTANTE", "Nome do Representante", {}, 3},
          {"COMISSAO", "% Comissão", Dinheiro},
          {"TRANSPORTADORA", "Transportadora"},
          {"NOME_TRANSPORTADORA", "Nome da Transportadora", {}, 3}}},
        {{},
         {{"REDESPACHO", "Redespacho"},
          {"NOME_REDESPACHO", "Nome do Redespacho", {}, 3},
          {"TIPO_REDESPACHO", "CIF / FOB"},
          {"MODALIDADE_FRETE", "Modalidade Frete"},
          {"DESCRICAO_MODALIDADE_FRETE", "Descrição da Modalidade do Frete", {}, 3}}},
        {{},
         {{"BANCO", "Banco"},
          {"NOME_BANCO", "Nome do Banco", {}, 2},
          {"INSTRUCAO_COBRANCA", "Instrução"},
          {"DESCRICAO_INSTRUCAO_COBRANCA", "Descrição da Instrução de Cobrança", {}, 3},
          {"PLACA", "Placa"},
          {"UF_PLACA", "UF"},
          {"NOME_MOTORISTA", "Nome do Motorista", {}, 2}}},
        {{},
         {{"MARCA", "Marca"},
          {"ESPECIE", "Espécie"},
          {"VOLUME", "Volume"},
          {"CUBAGEM", "Cubagem", Quantidade},
          {"PESO_BRUTO", "Peso Bruto", Quantidade},
          {"PESO_LIQUIDO", "Peso Líquido", Quantidade},
          {"VALOR_FRETE", "Frete", Dinheiro},
          {"VALOR_SEGURO", "Seguro", Dinheiro},
          {"VALOR_DESPESA", "Despesas", Dinheiro}}},
    };
    d.colunas = {{"PRODUTO", "Código"}, {"DESCRICAO", "Descrição do Produto", {}, visao ? 360 : 460}, {"UNIDADE", "UN", {}, 45}};
    if (visao)
        d.colunas << ColunaVisaoNota{"REFERENCIA", "Referência", {}, 100};
    d.colunas << ColunaVisaoNota{"LOTE", "Lote"} << ColunaVisaoNota{"QUANTIDADE", "Quantidade", Quantidade}
              << ColunaVisaoNota{"VALOR", "Valor", Dinheiro} << ColunaVisaoNota{"TOTAL", "Total", Dinheiro, 110};
    LinhaVisaoNota ultima{{},
                          {{"NUMERO_NOTA", "Número", {}, 2},
                           {"NSU_NOTA_FISCAL", "N.S.U. Nota", QStringLiteral("0000000000"), 2},
                           {"NOTA_ENTRADA", "Nota Fiscal de Entrada", marca, 2},
                           {"VENDA_A_CONSUMIDOR_FINAL", "Venda a Consumidor Final", marca, 2}}};
    if (visao)
        ultima.campos.prepend({"NUMERO_PEDIDO", "Nº Pedido"});
    d.rodape = {{{},
                 {{"BASE_ICMS", "Base ICMS", Dinheiro},
                  {"VALOR_ICMS", "Valor ICMS", Dinheiro},
                  {"DESCONTO_ICMS", "Desc. ICMS", Dinheiro},
                  {"BASE_IPI", "Base IPI", Dinheiro},
                  {"VALOR_IPI", "Valor IPI", Dinheiro},
                  {"TOTAL_PRODUTO", "R$ Produtos", Dinheiro},
                  {"TOTAL", "R$ Total", Dinheiro}}},
                ultima};
    return d;
}

PainelNotaOperacao::PainelNotaOperacao(DeclaracaoVisaoNota declaracao, db::Query& itens, QWidget* parent)
    : QWidget(parent), d_(std::move(declaracao))
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(2);
    adicionarLinhas(raiz, d_.cabecalho);

    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    auto* modelo = new ui::DataTableModel(itens, grade);
    QList<ui::ColumnSpec> colunas;
    for (const ColunaVisaoNota& c : d_.colunas)
        colunas << ui::ColumnSpec{c.coluna, c.rotulo, c.largura, {}, c.formato};
    modelo->setColumns(colunas);
    grade->setModel(modelo);
    modelo->setupView(grade);
    grade->verticalHeader()->hide();
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setMinimumHeight(110);
    raiz->addWidget(grade, 1);
    adicionarLinhas(raiz, d_.rodape);
}

void PainelNotaOperacao::adicionarLinhas(QVBoxLayout* destino, const QList<LinhaVisaoNota>& linhas)
{
    for (const LinhaVisaoNota& linha : linhas) {
        auto* l = new QHBoxLayout;
        l->setSpacing(4);
        if (linha.grupo.isEmpty()) {
            destino->addLayout(l);
        } else {
            auto* g = new QGroupBox(linha.grupo, this);
            g->setLayout(l);
            l->setContentsMargins(4, 2, 4, 2);
            destino->addWidget(g);
        }
        for (const CampoVisaoNota& c : linha.campos) {
            auto* coluna = new QVBoxLayout;
            coluna->setSpacing(0);
            QWidget* w = nullptr;
            if (c.formato == QLatin1String("marca")) {
                auto* m = new QCheckBox(c.rotulo, this);
                m->setAttribute(Qt::WA_TransparentForMouseEvents);
                coluna->addStretch(1);
                w = m;
            } else {
                coluna->addWidget(new QLabel(c.rotulo, this));
                auto* e = new QLineEdit(this);
                e->setReadOnly(true);
                if (!c.formato.isEmpty() && c.formato != QLatin1String("data"))
                    e->setAlignment(Qt::AlignRight);
                w = e;
            }
            w->setObjectName(QStringLiteral("edt") + c.coluna.toLower());
            w->setFocusPolicy(Qt::NoFocus);
            coluna->addWidget(w);
            l->addLayout(coluna, c.largura);
            campos_.append({c, w});
        }
    }
}

void PainelNotaOperacao::mostrar(const db::Query* nota)
{
    const bool ha = nota && nota->isActive() && !nota->isEmpty();
    for (const auto& [c, w] : campos_) {
        if (auto* m = qobject_cast<QCheckBox*>(w)) {
            m->setChecked(ha && nota->field(c.coluna).asString().trimmed() == QLatin1String("2"));
            continue;
        }
        QString texto;
        if (ha && !nota->field(c.coluna).isNull()) {
            const db::Field f = nota->field(c.coluna);
            if (c.formato.isEmpty())
                texto = f.asString();
            else if (c.formato == QLatin1String("data"))
                texto = f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (c.formato == QLatin1String("0000000000"))
                texto = QStringLiteral("%1").arg(f.asInt64(), 10, 10, QLatin1Char('0'));
            else
                texto = report::formatNumber(f.asDouble(), c.formato);
        } else if (ha && c.formato == QLatin1String("0000000000")) {
            texto = QStringLiteral("0000000000");
        }
        static_cast<QLineEdit*>(w)->setText(texto);
    }
    grade->model()->layoutChanged();
}

QLineEdit* PainelNotaOperacao::campo(const QString& coluna) const
{
    for (const auto& [c, w] : campos_)
        if (c.coluna == coluna)
            return qobject_cast<QLineEdit*>(w);
    return nullptr;
}

QCheckBox* PainelNotaOperacao::marca(const QString& coluna) const
{
    for (const auto& [c, w] : campos_)
        if (c.coluna == coluna)
            return qobject_cast<QCheckBox*>(w);
    return nullptr;
}

// ---- The consultation's read-only invoice views -------------------------

TfrmVisaoNotaOperacao::TfrmVisaoNotaOperacao(Declaracao d, QWidget* parent) : ui::Screen(d.formulario, parent)
{
    // Opened only by the consultation, which checks the user's rights.
    setChecksAccess(false);
    setWindowTitle(d.titulo);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    tr_->start();
    nota_ = std::make_unique<db::Query>(*tr_, d.sqlNota);
    itens_ = std::make_unique<db::Query>(*tr_, d.sqlItens);
    nota_->setInt("EMPRESA", EmpresaAtual);
    d.vincularNota(*nota_);
    nota_->open();
    if (!nota_->isEmpty()) {
        itens_->setInt("EMPRESA", EmpresaAtual);
        d.vincularItens(*itens_, *nota_);
        itens_->open();
    }

    auto* raiz = new QVBoxLayout(this);
    painel = new PainelNotaOperacao(d.visao, *itens_, this);
    raiz->addWidget(painel, 1);
    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setMinimumWidth(100);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, painel->grade});
    painel->mostrar(nota_.get());
    painel->grade->setFocus();
    resize(1200, 680);
}

TfrmVisaoNotaOperacao::~TfrmVisaoNotaOperacao()
{
    itens_.reset();
    nota_.reset();
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

bool TfrmVisaoNotaOperacao::notaEncontrada() const
{
    return nota_->isActive() && !nota_->isEmpty();
}
