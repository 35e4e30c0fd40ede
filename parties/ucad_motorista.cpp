#include "parties/ucad_motorista.h"

#include "parties/cnpj_cpf.h"
#include "parties/endereco.h"
#include "parties/placa_veiculo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/icons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

const QString MensagemPlacaDuplicada = QStringLiteral("Placa Duplicada. Verifique...");

DeclaracaoCadastro declaracaoMotorista()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("MOTORISTA");
    d.descricao = QStringLiteral("NOME");
    d.rotuloDescricao = QStringLiteral("Nome do Motorista");
    d.classeConsulta = QStringLiteral("Tfrmcons_motorista");
    d.indiceNome = QStringLiteral("IDXNOME_MOTORISTA");
    d.commitRetaining = true;
    d.novoRegistroSomentePeloBotao = true;
    d.proximoCodigoTodasEmpresas = true;
    d.campos = {QStringLiteral("NOME"),   QStringLiteral("ENDERECO"),       QStringLiteral("NUMERO_ENDERECO"),
                QStringLiteral("BAIRRO"), QStringLiteral("CEP"),            QStringLiteral("CPF"),
                QStringLiteral("RG"),     QStringLiteral("FONE"),           QStringLiteral("CELULAR"),
                QStringLiteral("TRANSPORTADORA"), QStringLiteral("DATA_CADASTRO"), QStringLiteral("PLACA")};
    return d;
}

// A trailer's plate shows a mark in its "Reboque" cell instead of "2".
class DesenhoReboque : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        if (indice.data().toString().trimmed() != QLatin1String("2")) {
            QStyledItemDelegate::paint(pintor, opcao, indice);
            return;
        }
        QStyleOptionViewItem semTexto(opcao);
        initStyleOption(&semTexto, indice);
        semTexto.text.clear();
        QStyledItemDelegate::paint(pintor, semTexto, QModelIndex());
        QIcon marca = ui::themeIcon(QStringLiteral("emblem-default;object-select;dialog-ok"));
        const QRect area(opcao.rect.left() + 3, opcao.rect.top() + 1, 16, 16);
        if (!marca.isNull())
            marca.paint(pintor, area);
        else
            pintor->drawText(area, Qt::AlignCenter, QStringLiteral("✔"));
    }
};

bool vazioMotorista(const db::Field& f, bool mascarada)
{
    if (f.isNull())
        return true;
    return mascarada ? !TemDigitos(f.asString()) : f.asString().trimmed().isEmpty();
}

} // namespace

Tfrmcad_motorista::Tfrmcad_motorista(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_motorista"), QStringLiteral("Cadastro dos Motoristas..."),
                         declaracaoMotorista(), parent)
{
    AbrirParametrosEmpresa();
    edtdescricao->setObjectName(QStringLiteral("EDTNOME"));
    edtdescricao->setMaximumLength(50);
    edtdata_cadastro = adicionarTexto(QStringLiteral("Data Cadastro"), QStringLiteral("DATA_CADASTRO"));
    edtdata_cadastro->setMaximumWidth(110);
    DataDeHojeAoEntrar(*this, edtdata_cadastro, QStringLiteral("DATA_CADASTRO"));
    EDTCPF = adicionarTexto(QStringLiteral("CPF"), QStringLiteral("CPF"));
    EDTCPF->setObjectName(QStringLiteral("EDTCPF"));
    EDTCPF->setMaximumWidth(170);
    saidaCpf = new SaidaCampoCnpjCpf(*this, EDTCPF, QStringLiteral("CPF"));
    saidaCpf->duplicado = [this](const QString& numero) { cpfExistente(numero); };
    EDTRG = adicionarTexto(QStringLiteral("RG"), QStringLiteral("RG"));
    EDTRG->setObjectName(QStringLiteral("EDTRG"));
    EDTRG->setMaximumLength(12);
    edtfone = adicionarTexto(QStringLiteral("Fone"), QStringLiteral("FONE"));
    edtcelular = adicionarTexto(QStringLiteral("Celular"), QStringLiteral("CELULAR"));
    for (ui::DataLineEdit* fone : {edtfone, edtcelular})
        fone->setEditMask(QStringLiteral("(###)####-####;1;_"));
    EDTENDERECO = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO"));
    EDTENDERECO->setObjectName(QStringLiteral("EDTENDERECO"));
    EDTENDERECO->setMaximumLength(50);
    EDTNUMERO = adicionarTexto(QStringLiteral("Número"), QStringLiteral("NUMERO_ENDERECO"));
    EDTNUMERO->setObjectName(QStringLiteral("EDTNUMERO"));
    EDTNUMERO->setMaximumWidth(110);
    EDTBAIRRO = adicionarTexto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"));
    EDTBAIRRO->setObjectName(QStringLiteral("EDTBAIRRO"));
    EDTBAIRRO->setMaximumLength(50);

    CampoReferencia cep;
    cep.cadastro = cadastros::cep();
    cep.coluna = QStringLiteral("CEP");
    cep.rotulo = QStringLiteral("Cep");
    cep.textoPesquisaDescricao = false;
    cep.tamanhoResposta = 10;
    cep.aposLer = [this](const QVariant& codigo) {
        const std::optional<CepEndereco> c =
            codigo.isNull() ? std::nullopt : LeitorEnderecoBanco(*trquery1).cep(codigo.toString());
        edtestado->setText(c ? c->estado : QString());
    };
    edtcep = adicionarReferencia(cep);
    edtcep->codeEdit()->setEditMask(MascaraCep);
    edtcep->codeEdit()->setMaximumWidth(110);
    edtcep->descriptionEdit()->setObjectName(QStringLiteral("edtcidade"));
    edtestado = new QLineEdit(this);
    edtestado->setObjectName(QStringLiteral("edtestado"));
    edtestado->setReadOnly(true);
    edtestado->setFocusPolicy(Qt::NoFocus);
    edtestado->setMaximumWidth(50);
    adicionarCampo(QStringLiteral("Estado"), edtestado);

    CampoReferencia transportadora;
    transportadora.cadastro = cadastros::transportadora();
    transportadora.coluna = QStringLiteral("TRANSPORTADORA");
    transportadora.rotulo = QStringLiteral("Transportadora");
    transportadora.textoPesquisaDescricao = false;
    transportadora.aposLer = [this](const QVariant& codigo) {
        QString fone;
        if (!codigo.isNull()) {
            trquery1->ensureActive();
            db::Query q(*trquery1, QStringLiteral("SELECT FONE FROM TRANSPORTADORA "
                                                  "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("CADASTRO"), codigo.toInt());
            q.open();
            if (!q.isEmpty() && !q.field(0).isNull())
                fone = q.field(0).asString().trimmed();
        }
        edtfone_transportadora->setText(fone);
    };
    edtfone_transportadora = new QLineEdit(this);
    edtfone_transportadora->setObjectName(QStringLiteral("edtfone_transportadora"));
    edtfone_transportadora->setReadOnly(true);
    edtfone_transportadora->setFocusPolicy(Qt::NoFocus);
    edttransportadora = adicionarReferencia(transportadora);
    edttransportadora->descriptionEdit()->setObjectName(QStringLiteral("edtnome_transportadora"));
    adicionarCampo(QStringLiteral("Fone"), edtfone_transportadora);

    juntarNaLinha(edtfone, edtcelular);
    juntarNaLinha(EDTNUMERO, EDTBAIRRO);

    montarPlacas();
    montar();
    reabrirPlacas();
}

void Tfrmcad_motorista::montarPlacas()
{
    dbit_placa_motorista = new GradeDetalhe(*trquery1, this);
    GradeDetalhe* g = dbit_placa_motorista;
    g->setObjectName(QStringLiteral("dbit_placa_motorista"));
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente da placa?");
    g->setMinimumHeight(130);
    adicionarCampo(QStringLiteral("Placas"), g);
    auto& dados = g->dados;
    dados.setSelectSql(QStringLiteral("SELECT EMPRESA, CADASTRO, PLACA, REBOQUE FROM IT_MOTORISTA_PLACA "
                                      "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO ORDER BY PLACA"));
    dados.setInsertSql(QStringLiteral("INSERT INTO IT_MOTORISTA_PLACA (EMPRESA, CADASTRO, PLACA, REBOQUE) "
                                      "VALUES (:EMPRESA, :CADASTRO, :PLACA, :REBOQUE)"));
    // A plate changed in place is found by the plate it had (OLD_PLACA).
    dados.setModifySql(QStringLiteral("UPDATE IT_MOTORISTA_PLACA SET PLACA = :PLACA, REBOQUE = :REBOQUE "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND PLACA = :OLD_PLACA"));
    dados.setDeleteSql(QStringLiteral("DELETE FROM IT_MOTORISTA_PLACA "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND PLACA = :OLD_PLACA"));
    dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CADASTRO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
        r.field(QStringLiteral("REBOQUE")).setNull();
    };
    dados.setTextSetter(QStringLiteral("PLACA"), [](db::Field, const QString& texto) { return PlacaDigitadaNaCelula(texto); });
    // A row without a plate is no plate: it goes instead of being stored.
    g->linhaIntocada = [](const db::RecordSet& r) {
        const db::Field placa = r.field(QStringLiteral("PLACA"));
        return placa.isNull() || placa.asString().trimmed().isEmpty();
    };
    // A plate another station stored meanwhile for the driver is refused by
    // the plates' key.
    dados.mensagemOutraChave = [] { return MensagemPlacaDuplicada; };
    dados.beforePost = [this](db::RecordSet& r) {
        const db::Field placa = r.field(QStringLiteral("PLACA"));
        if (placa.isNull() || placa.asString().trimmed().isEmpty()) {
            CampoTextoObrigatorio(QString(), QStringLiteral("Placa"));
            throw ui::SilentAbort();
        }
        if (!NormalizarPlaca(placa.asString()))
            MensagemAtencao(MensagemPlacaInvalida, true);
        // One plate once per driver: the refused row gives way to an empty one.
        db::Query q(*trquery1, QStringLiteral("SELECT 1 FROM IT_MOTORISTA_PLACA "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO AND PLACA = :PLACA"));
        q.setInt(QStringLiteral("EMPRESA"), r.field(QStringLiteral("EMPRESA")).asInt());
        q.setInt(QStringLiteral("CADASTRO"), r.field(QStringLiteral("CADASTRO")).asInt());
        q.setString(QStringLiteral("PLACA"), placa.asString().trimmed());
        q.open();
        const bool mesma = r.state() == db::DatasetState::Edit &&
                           r.recNo() >= 1 &&
                           r.fieldAt(r.recNo() - 1, r.fieldIndex(QStringLiteral("PLACA"))).asString().trimmed() ==
                               placa.asString().trimmed();
        if (!q.isEmpty() && !mesma) {
            MensagemAtencao(MensagemPlacaDuplicada);
            const bool nova = r.state() == db::DatasetState::Insert;
            r.cancel();
            if (nova)
                QTimer::singleShot(0, dbit_placa_motorista, [g = dbit_placa_motorista] { g->novaLinha(); });
            throw ui::SilentAbort();
        }
    };
    g->aoEntrar = [this] { return entrarGrade(); };
    g->definirColunas({
        {QStringLiteral("PLACA"), QStringLiteral("Placa"), 100, {}, {}, {}, {}, false, ui::CharCase::Upper},
        {QStringLiteral("REBOQUE"), QStringLiteral("Reboque"), 70, {}, {}, {}, {}, true},
    });
    g->setItemDelegateForColumn(colunaReboque(), new DesenhoReboque(g));
    connect(g, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == colunaReboque())
            alternarReboque(i.row());
    });
    // Enter on a plate goes to the next row (a new one after the last); on a
    // row without a plate it leaves for "&Gravar".
    g->colunasPuladas = {QStringLiteral("REBOQUE")};
    g->colunaSaida = QStringLiteral("PLACA");
    g->saiNoEnter = [this] {
        const db::Field placa = dbit_placa_motorista->dados.field(QStringLiteral("PLACA"));
        return placa.isNull() || placa.asString().trimmed().isEmpty();
    };
    g->destinoSaida = btnGravar;
    g->definirTeclas(keys());
}

int Tfrmcad_motorista::colunaReboque() const
{
    return 1;
}

void Tfrmcad_motorista::alternarReboque(int linha)
{
    auto& dados = dbit_placa_motorista->dados;
    if (!dados.isActive() || linha < 0)
        return;
    if (linha < dados.recordCount() && !(dados.state() == db::DatasetState::Insert))
        dados.setRecNo(linha + 1);
    if (!dados.isEditing())
        dados.edit();
    db::Field reboque = dados.field(QStringLiteral("REBOQUE"));
    if (reboque.asString().trimmed() == QLatin1String("2"))
        reboque.setNull();
    else
        reboque.setString(QStringLiteral("2"));
    dados.post();
    dbit_placa_motorista->setCurrentIndex(dbit_placa_motorista->modelo->index(dados.recNo() - 1, 0));
}

void Tfrmcad_motorista::reabrirPlacas()
{
    if (dbit_placa_motorista)
        ReabrirGradeDoRegistro(*this, *dbit_placa_motorista);
}

bool Tfrmcad_motorista::entrarGrade()
{
    return GravarAntesDaGradeSeAlterado(*this, valoresCarregados_);
}

void Tfrmcad_motorista::registroCarregado()
{
    reabrirPlacas();
    valoresCarregados_.guardar(*query1);
}

void Tfrmcad_motorista::cpfExistente(const QString& numero)
{
    const std::optional<ParteCnpjCpf> dono =
        OutraParteComCnpjCpf(*this, QStringLiteral("MOTORISTA"), numero, QStringLiteral("CPF"));
    if (!dono)
        return;
    // The driver who holds it is shown instead, without a word.
    carregar(dono->codigo);
    ModoCadastro = 0;
}

bool Tfrmcad_motorista::exigir(const QString& coluna, const QString& rotulo, QWidget* campo, bool mascarada)
{
    if (!vazioMotorista(query1->field(coluna), mascarada))
        return true;
    CampoTextoObrigatorio(QString(), rotulo);
    focar(campo);
    return false;
}

bool Tfrmcad_motorista::verificarCampos()
{
    dsquery->storeAll();
    if (!exigir(QStringLiteral("NOME"), QStringLiteral("Nome do Motorista"), edtdescricao, false) ||
        !exigir(QStringLiteral("ENDERECO"), QStringLiteral("Endereço do Motorista"), EDTENDERECO, false) ||
        !exigir(QStringLiteral("CEP"), QStringLiteral("CEP do Motorista"), edtcep->codeEdit(), true) ||
        !exigir(QStringLiteral("FONE"), QStringLiteral("Telefone do Motorista"), edtfone, true))
        return false;
    // A number refused when its field was left is never stored.
    const VerificacaoCnpjCpf v = VerificarCnpjCpf(query1->field(QStringLiteral("CPF")).asString());
    if (!v.valido) {
        MensagemAtencao(v.mensagem);
        focar(EDTCPF);
        return false;
    }
    return true;
}

void Tfrmcad_motorista::antesGravar()
{
    // A plate being typed is stored with the driver; an empty one waits.
    auto& placas = dbit_placa_motorista->dados;
    if (placas.isActive() && placas.isEditing()) {
        const db::Field placa = placas.field(QStringLiteral("PLACA"));
        if (codigoDigitado() > 0 && !placa.isNull() && !placa.asString().trimmed().isEmpty())
            placas.post();
        else
            placas.cancel();
    }
}

void Tfrmcad_motorista::excluirDetalhes(db::Transaction& tr)
{
    dbit_placa_motorista->cancelar();
    db::Query q(tr, QStringLiteral("DELETE FROM IT_MOTORISTA_PLACA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), query1->field(QStringLiteral("CADASTRO")).asInt());
    q.execute();
}

void Tfrmcad_motorista::screenClosing()
{
    dbit_placa_motorista->cancelar();
    TfrmCadastroFiscal::screenClosing();
}
