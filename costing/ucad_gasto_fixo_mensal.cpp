#include "costing/ucad_gasto_fixo_mensal.h"

#include "costing/calculo_custos.h"
#include "costing/campos_centro_custo.h"
#include "costing/orcamento_gastos.h"
#include "frames/campos_dialogo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

namespace {

DeclaracaoCadastro declaracaoGastoFixoMensal()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("GASTO_FIXO_MENSAL");
    d.rotuloDescricao = QStringLiteral("Descrição do Gasto Fixo Mensal");
    d.classeConsulta = QStringLiteral("Tfrmcons_gasto_fixo_mensal");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_GASTO_FIXO_MENSAL");
    d.campos = {QStringLiteral("DESCRICAO"),
                QStringLiteral("DIA_VENCIMENTO"),
                QStringLiteral("RATEIA_GASTO_MENSAL"),
                QStringLiteral("INATIVO"),
                QStringLiteral("TIPO_GASTO_MENSAL"),
                QStringLiteral("TIPO_FORNECEDOR"),
                QStringLiteral("PERCENTUAL_FATURAMENTO_MENSAL"),
                QStringLiteral("VENCIMENTO_NO_PROXIMO_MES")};
    d.padroes = {{QStringLiteral("RATEIA_GASTO_MENSAL"), QStringLiteral("1")},
                 {QStringLiteral("INATIVO"), QStringLiteral("1")},
                 {QStringLiteral("TIPO_GASTO_MENSAL"), orcamento::CustoFixo},
                 {QStringLiteral("VENCIMENTO_NO_PROXIMO_MES"), QStringLiteral("1")}};
    // Accounts, budgets and the company configuration name expenses: one
    // still named stays, so none of them points to a missing code.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        return TabelasQueUsam(tr,
                              {{QStringLiteral("PLANO_CONTAS"), QStringLiteral("GASTO_FIXO_MENSAL")},
                               {QStringLiteral("IT_ORCAMENTO_GASTO_FIXO_MENSAL"), QStringLiteral("GASTO_FIXO_MENSAL")},
                               {QStringLiteral("PARSIS"), QStringLiteral("GASTO_FIXO_MENSAL_MATERIA_PRIMA")}},
                              codigo);
    };
    return d;
}

} // namespace

Tfrmcad_gasto_fixo_mensal::Tfrmcad_gasto_fixo_mensal(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_gasto_fixo_mensal"), QStringLiteral("Cadastro do Gasto Fixo Mensal..."),
                       declaracaoGastoFixoMensal(), parent)
{
    edtdescricao->setMaximumLength(50);
    cbtipo_gasto_mensal = new ui::DataComboBox(this);
    cbtipo_gasto_mensal->setObjectName(QStringLiteral("cbtipo_gasto_mensal"));
    cbtipo_gasto_mensal->setTextItems({orcamento::CustoFixo, orcamento::CustoVariavel});
    cbtipo_gasto_mensal->bind(dsquery, QStringLiteral("TIPO_GASTO_MENSAL"));
    adicionarCampo(QStringLiteral("Tipo Gasto Mensal"), cbtipo_gasto_mensal);

    edtdia_vencimento = adicionarTexto(QStringLiteral("Dia Vencto"), QStringLiteral("DIA_VENCIMENTO"), ui::CharCase::Normal);
    edtdia_vencimento->setObjectName(QStringLiteral("edtdia_vencimento"));
    edtdia_vencimento->setMaximumLength(2);
    edtdia_vencimento->setMaximumWidth(60);
    exigirValor(edtdia_vencimento, QStringLiteral("Dia de Vencimento"), QStringLiteral("DIA_VENCIMENTO"));

    CampoReferencia tipo;
    tipo.cadastro = cadastros::tipoFornecedor();
    tipo.coluna = QStringLiteral("TIPO_FORNECEDOR");
    tipo.rotulo = QStringLiteral("Tipo Fornecedor");
    edttipo_fornecedor = adicionarReferencia(tipo);
    edttipo_fornecedor->setObjectName(QStringLiteral("edttipo_fornecedor"));
    edttipo_fornecedor->descriptionEdit()->setToolTip(QStringLiteral("Descrição do Tipo do Fornecedor"));
    exigirValor(edttipo_fornecedor->codeEdit(), QStringLiteral("Tipo de Fornecedor"), QStringLiteral("TIPO_FORNECEDOR"));

    edtpercentual_faturamento_mensal = adicionarTexto(QStringLiteral("% Faturamento"),
                                                      QStringLiteral("PERCENTUAL_FATURAMENTO_MENSAL"), ui::CharCase::Normal);
    edtpercentual_faturamento_mensal->setObjectName(QStringLiteral("edtpercentual_faturamento_mensal"));
    edtpercentual_faturamento_mensal->setDisplayFormat(QStringLiteral(",0.00"));
    edtpercentual_faturamento_mensal->setEditFormat(QStringLiteral("0.00"));
    edtpercentual_faturamento_mensal->setMaximumWidth(100);

    dbplano_contas = new QTableWidget(0, 2, this);
    dbplano_contas->setObjectName(QStringLiteral("dbplano_contas"));
    dbplano_contas->setHorizontalHeaderLabels({QStringLiteral("Plano Contas"), QStringLiteral("Descrição do Plano de Contas")});
    dbplano_contas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbplano_contas->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbplano_contas->horizontalHeader()->setStretchLastSection(true);
    dbplano_contas->setColumnWidth(0, 140);
    dbplano_contas->verticalHeader()->hide();
    dbplano_contas->setTabKeyNavigation(false);
    dbplano_contas->installEventFilter(this);
    AoEnterNoCampo(this, dbplano_contas, [this] { enterNaGrade(); });
    adicionarAbaixoDoFormulario(dbplano_contas);

    cbvencimento_no_proximo_mes = adicionarMarcador(QStringLiteral("Vencimento do Gasto será  no mês Subsequente à Emissão"),
                                                    QStringLiteral("VENCIMENTO_NO_PROXIMO_MES"));
    cbvencimento_no_proximo_mes->setObjectName(QStringLiteral("cbvencimento_no_proximo_mes"));
    cbrateia_gasto_mensal = adicionarMarcador(QStringLiteral("Rateia Gasto Mensal"), QStringLiteral("RATEIA_GASTO_MENSAL"));
    cbrateia_gasto_mensal->setObjectName(QStringLiteral("cbrateia_gasto_mensal"));
    cbinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    cbinativo->setObjectName(QStringLiteral("cbinativo"));
    montar();
}

bool Tfrmcad_gasto_fixo_mensal::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    edtdia_vencimento->store();
    const db::Field dia = query1->field(QStringLiteral("DIA_VENCIMENTO"));
    // A day the calendar never has would give no due date at all.
    if (!dia.isNull() && (dia.asInt() < 1 || dia.asInt() > 31)) {
        MensagemAtencao(QStringLiteral("Dia de Vencimento deve estar entre 1 e 31. Verifique..."));
        focar(edtdia_vencimento);
        return false;
    }
    return true;
}

void Tfrmcad_gasto_fixo_mensal::registroCarregado()
{
    listarPlanoContas();
}

void Tfrmcad_gasto_fixo_mensal::listarPlanoContas()
{
    dbplano_contas->setRowCount(0);
    const int codigo = codigoDigitado();
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("SELECT PC.CADASTRO, PC.DESCRICAO FROM GASTO_FIXO_MENSAL G LEFT OUTER JOIN "
                                   "PLANO_CONTAS PC ON PC.EMPRESA = G.EMPRESA AND PC.GASTO_FIXO_MENSAL = G.CADASTRO "
                                   "WHERE G.EMPRESA = :EMPRESA AND G.CADASTRO = :CADASTRO ORDER BY PC.DESCRICAO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", LinhaGuardada(*this) ? codigo : 0);
    q.open();
    int linha = 0;
    for (q.first(); !q.eof(); q.next()) {
        dbplano_contas->insertRow(linha);
        dbplano_contas->setItem(linha, 0, new QTableWidgetItem(q.field(0).asString()));
        dbplano_contas->setItem(linha, 1, new QTableWidgetItem(q.field(1).asString()));
        ++linha;
    }
    // An expense without accounts (or a new one) shows one empty row.
    if (linha == 0) {
        dbplano_contas->insertRow(0);
        dbplano_contas->setItem(0, 0, new QTableWidgetItem());
        dbplano_contas->setItem(0, 1, new QTableWidgetItem());
    }
    tr.commit();
}

bool Tfrmcad_gasto_fixo_mensal::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == dbplano_contas && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const int linha = dbplano_contas->currentRow();
        if (tecla->key() == Qt::Key_Delete && (tecla->modifiers() & Qt::ControlModifier))
            return true;
        if (tecla->key() == Qt::Key_Up && linha <= 0) {
            focar(edtdia_vencimento);
            return true;
        }
    }
    return TfrmCadastroBase::eventFilter(objeto, evento);
}

void Tfrmcad_gasto_fixo_mensal::enterNaGrade()
{
    const int linha = dbplano_contas->currentRow();
    const QTableWidgetItem* conta = dbplano_contas->item(std::max(linha, 0), 0);
    const bool ultima = linha >= dbplano_contas->rowCount() - 1;
    // A row without an account, or the end of the list: on to the flags.
    if ((dbplano_contas->currentColumn() <= 0 && (!conta || conta->text().trimmed().isEmpty()))
        || (ultima && dbplano_contas->currentColumn() == 1)) {
        focar(cbrateia_gasto_mensal);
        return;
    }
    if (dbplano_contas->currentColumn() == 0)
        dbplano_contas->setCurrentCell(std::max(linha, 0), 1);
    else
        dbplano_contas->setCurrentCell(linha + 1, 0);
}
