#include "costing/umov_depreciacao_centro_custo.h"

#include "costing/campos_centro_custo.h"
#include "costing/lancamentos_centro_custo.h"
#include "services/erros.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/db/query.h"

#include <QComboBox>

namespace {

DeclaracaoCadastro declaracaoDepreciacao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("DEPRECIACAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao.clear();
    d.campos = {QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("VALOR"), QStringLiteral("CENTRO_CUSTO"),
                QStringLiteral("PLANO_CONTAS")};
    d.classeConsulta = QStringLiteral("Tfrmcons_depreciacao_centro_custo");
    d.textoPesquisaDescricao = false;
    d.abreComConsulta = false;
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    return d;
}

const QString mensagemDuplicada =
    QStringLiteral("Já existe Depreciação lançada para o Centro de Custos e Plano de Contas informado. Verifique!");

} // namespace

Tfrmmov_depreciacao_centro_custo::Tfrmmov_depreciacao_centro_custo(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_depreciacao_centro_custo"),
                       QStringLiteral("Lançamento da Depreciação por Centro de Custo..."), declaracaoDepreciacao(), parent)
{
    lbCadastro->setText(QStringLiteral("Número"));
    edtano = AdicionarAnoCentroCusto(*this);
    cbmes = new QComboBox(this);
    cbmes->setObjectName(QStringLiteral("cbmes"));
    for (int m = 1; m <= 12; ++m)
        cbmes->addItem(ObterNomeMesExtenso(m));
    cbmes->setCurrentIndex(-1);
    adicionarCampo(QStringLiteral("Mês"), cbmes);
    juntarNaLinha(edtano, cbmes);
    edtvalor = adicionarTexto(QStringLiteral("Valor"), QStringLiteral("VALOR"), ui::CharCase::Normal);
    edtvalor->setObjectName(QStringLiteral("edtvalor"));
    edtvalor->setDisplayFormat(QStringLiteral(",0.00"));
    edtvalor->setEditFormat(QStringLiteral("0.00"));
    edtvalor->setMaximumWidth(120);
    juntarNaLinha(cbmes, edtvalor);
    exigirValor(edtvalor, QStringLiteral("Valor da Depreciação"), QStringLiteral("VALOR"));

    edtcentro_custo = AdicionarCentroCusto(*this);
    exigirTexto(edtcentro_custo->codeEdit(), QStringLiteral("Centro de Custo"), QStringLiteral("CENTRO_CUSTO"));

    CampoReferencia plano = ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"));
    plano.aoSair = [this](const QVariant&) { saiuPlanoContas(); };
    plano.aoEscolher = [this](const QVariant&) { saiuPlanoContas(); };
    edtplano_contas = adicionarPlanoContas(plano);
    edtplano_contas->setObjectName(QStringLiteral("edtplano_contas"));
    exigirTexto(edtplano_contas->codeEdit(), QStringLiteral("Plano de Contas"), QStringLiteral("PLANO_CONTAS"));

    // The period checked at the save is looked for again where the row is
    // stored, under the centre's lock: another station may have stored it since.
    query1->aposEscrever = [this](bool inserindo) {
        if (!inserindo)
            return;
        const db::Field ano = query1->field(QStringLiteral("ANO"));
        if (centrocusto::DepreciacaoDoPeriodoTravada(
                *trquery1, EmpresaAtual, ano.isNull() ? std::nullopt : std::optional(ano.asInt()),
                query1->field(QStringLiteral("MES")).asInt(), query1->field(QStringLiteral("CENTRO_CUSTO")).asInt(),
                query1->field(QStringLiteral("PLANO_CONTAS")).asString(), query1->field(QStringLiteral("NUMERO")).asInt()))
            throw ErroRecusa(mensagemDuplicada);
    };
    montar();
}

void Tfrmmov_depreciacao_centro_custo::registroCarregado()
{
    // A new row keeps the month last shown.
    if (LinhaGuardada(*this)) {
        const db::Field mes = query1->field(QStringLiteral("MES"));
        cbmes->setCurrentIndex(mes.isNull() ? -1 : mes.asInt() - 1);
    }
}

void Tfrmmov_depreciacao_centro_custo::antesGravar()
{
    query1->field(QStringLiteral("MES")).setInt(cbmes->currentIndex() + 1);
}

int Tfrmmov_depreciacao_centro_custo::linhaDoPeriodo()
{
    const db::Field ano = query1->field(QStringLiteral("ANO"));
    return centrocusto::DepreciacaoDoPeriodo(*trquery1, EmpresaAtual, ano.isNull() ? std::nullopt : std::optional(ano.asInt()),
                                             cbmes->currentIndex() + 1, query1->field(QStringLiteral("CENTRO_CUSTO")).asInt(),
                                             query1->field(QStringLiteral("PLANO_CONTAS")).asString(), 0);
}

void Tfrmmov_depreciacao_centro_custo::saiuPlanoContas()
{
    if (LinhaGuardada(*this) || query1->field(QStringLiteral("PLANO_CONTAS")).isNull())
        return;
    if (const int numero = linhaDoPeriodo()) {
        MensagemAtencao(mensagemDuplicada);
        carregar(numero);
        focar(edtCadastro);
    }
}

bool Tfrmmov_depreciacao_centro_custo::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    const QString conta = query1->field(QStringLiteral("PLANO_CONTAS")).asString();
    db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, TIPO FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA AND "
                                          "CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("CADASTRO", conta);
    q.open();
    const QString tipo = q.isEmpty() ? QString() : q.field(1).asString();
    if (tipo != QStringLiteral("Analítico")) {
        MensagemAtencao(QStringLiteral("O Plano de Contas %1 %2 é do Tipo %3\nSomente é permitido lançar Plano de "
                                       "Contas do Tipo Analítico. Verifique...")
                            .arg(conta, q.isEmpty() ? QString() : q.field(0).asString(), tipo));
        focar(edtplano_contas->codeEdit());
        return false;
    }
    // Another station may have stored the same period meanwhile.
    if (!LinhaGuardada(*this) && linhaDoPeriodo() != 0) {
        MensagemAtencao(mensagemDuplicada);
        focar(edtplano_contas->codeEdit());
        return false;
    }
    return true;
}

QString Tfrmmov_depreciacao_centro_custo::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("%1 ( %2 )").arg(edtcentro_custo->descriptionEdit()->text().trimmed(), codigo.toString());
}
