#include "parties/ucad_rota.h"

#include "parties/estados.h"
#include "services/udm.h"
#include "platform/db/query.h"

namespace {

DeclaracaoCadastro declaracaoRota()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("ROTA");
    d.porEmpresa = false;
    d.rotuloDescricao = QStringLiteral("Descrição da Rota");
    d.classeConsulta = QStringLiteral("Tfrmcons_rota");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_ROTA");
    d.commitRetaining = true;
    d.novoRegistroSomentePeloBotao = true;
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("SIGLA"), QStringLiteral("INATIVO")};
    return d;
}

} // namespace

Tfrmcad_rota::Tfrmcad_rota(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_rota"), QStringLiteral("Cadastro de Rota..."), declaracaoRota(),
                         parent)
{
    AbrirParametrosEmpresa();
    edtsigla = adicionarTexto(QStringLiteral("Sigla"), QStringLiteral("SIGLA"));

    dbrota = new GradeDetalhe(*trquery1, this);
    dbrota->setObjectName(QStringLiteral("dbrota"));
    dbrota->perguntaExclusao = QStringLiteral("Confirma a exclusão do estado da rota?");
    auto& estados = dbrota->dados;
    estados.setSelectSql(QStringLiteral("SELECT CADASTRO, SEQ, ESTADO, NOME_ESTADO FROM IT_ROTA "
                                        "WHERE CADASTRO = :CADASTRO ORDER BY CADASTRO, SEQ"));
    estados.setInsertSql(QStringLiteral("INSERT INTO IT_ROTA (CADASTRO, SEQ, ESTADO, NOME_ESTADO) "
                                        "VALUES (:CADASTRO, :SEQ, :ESTADO, :NOME_ESTADO)"));
    estados.setModifySql(QStringLiteral("UPDATE IT_ROTA SET ESTADO = :ESTADO, NOME_ESTADO = :NOME_ESTADO "
                                        "WHERE CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    estados.setDeleteSql(QStringLiteral("DELETE FROM IT_ROTA WHERE CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    estados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("CADASTRO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
    };
    // The position in the route is drawn when the state is stored.
    dbrota->numerarAoGravar(QStringLiteral("SEQ"), [this] { return proximaSequencia(); });
    // Two letters of the state table, in any case; anything else empties the row.
    estados.setTextSetter(QStringLiteral("ESTADO"), [this](db::Field, const QString& texto) -> QVariant {
        const std::optional<EstadoIbge> estado = EstadoPorSigla(texto);
        dbrota->dados.field(QStringLiteral("NOME_ESTADO"))
            .setValue(estado ? QVariant(QString::fromLatin1(estado->nome)) : QVariant());
        return estado ? QVariant(QString::fromLatin1(estado->sigla)) : QVariant();
    });
    dbrota->aposPostar = [](db::RecordSet& r) {
        // A row left without a state is not kept.
        if (r.field(QStringLiteral("NOME_ESTADO")).asString().trimmed().isEmpty())
            r.remove();
    };
    dbrota->aoEntrar = [this] { return entrarGrade(); };
    dbrota->definirColunas({
        {QStringLiteral("ESTADO"), QStringLiteral("Estado"), 48, Qt::AlignCenter, {}, {}, {}, false},
        {QStringLiteral("NOME_ESTADO"), QStringLiteral("Nome do Estado"), 339, {}, {}, {}, {}, true},
    });
    // Enter on a row without a state leaves the grid for "Inativo"; Up on the
    // first row goes back to the description.
    dbrota->colunaSaida = QStringLiteral("ESTADO");
    dbrota->saiNoEnter = [this] {
        return dbrota->dados.field(QStringLiteral("ESTADO")).asString().trimmed().isEmpty();
    };
    dbrota->colunaSubida = QStringLiteral("ESTADO");
    adicionarCampo(QString(), dbrota);
    adicionarInativo();
    montar();
    dbrota->destinoSaida = cbinativo;
    dbrota->destinoSubida = edtdescricao;
    dbrota->definirTeclas(keys());
    reabrirEstados();
}

int Tfrmcad_rota::proximaSequencia()
{
    db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_ROTA WHERE CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("CADASTRO"), dbrota->dados.field(QStringLiteral("CADASTRO")).asInt());
    q.open();
    return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
}

void Tfrmcad_rota::reabrirEstados()
{
    // A new route has no states yet.
    const bool novo = !query1->isActive() || query1->state() == db::DatasetState::Insert;
    const int rota = novo ? 0 : query1->field(QStringLiteral("CADASTRO")).asInt();
    dbrota->reabrir([rota](db::Query& q) { q.setInt(QStringLiteral("CADASTRO"), rota); });
}

bool Tfrmcad_rota::entrarGrade()
{
    return GravarAntesDaGrade(*this);
}

void Tfrmcad_rota::registroCarregado()
{
    reabrirEstados();
}

void Tfrmcad_rota::antesGravar()
{
    dbrota->cancelar();
}

void Tfrmcad_rota::excluirDetalhes(db::Transaction& tr)
{
    dbrota->cancelar();
    db::Query q(tr, QStringLiteral("DELETE FROM IT_ROTA WHERE CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("CADASTRO"), query1->field(QStringLiteral("CADASTRO")).asInt());
    q.execute();
}
