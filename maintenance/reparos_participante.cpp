// The SPED participant code of every customer and supplier that has none,
// and the database rules that give it to new and changed rows from then on.
// One transaction: a stop leaves every row as it was.
#include "maintenance/atualizacao_esquema.h"
#include "maintenance/reparos_comum.h"

#include "services/globais.h"
#include "services/udm.h"

#include <memory>

namespace reparos {

namespace {

// What the database rules of the participant code are made of, in the order
// they are installed (the procedures first: the triggers call them).
const struct {
    const char* tipo;
    const char* nome;
} ObjetosParticipante[] = {
    {"PROCEDURE", "GERADOR_PARTICIPANTE_SPED"}, {"PROCEDURE", "PROXIMO_PARTICIPANTE_SPED"},
    {"PROCEDURE", "PARTICIPANTE_SPED_PAR"}, {"PROCEDURE", "PARTICIPANTE_SPED_NOVO"},
    {"TRIGGER", "CLIENTE_01"}, {"TRIGGER", "CLIENTE_02"}, {"TRIGGER", "FORNECEDOR_01"}, {"TRIGGER", "FORNECEDOR_02"},
};

bool objetoExiste(db::Transaction& tr, const QString& tipo, const QString& nome)
{
    const QString sql = tipo == QLatin1String("TRIGGER")
                            ? QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N")
                            : QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N");
    return contar(tr, sql, {{QStringLiteral("N"), nome}}) > 0;
}

// The company's generator, made when missing; its name comes from the
// company number alone.
QString geradorEmpresa(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT TRIM(GERADOR) FROM GERADOR_PARTICIPANTE_SPED(:E)"));
    q.setInt("E", empresa);
    q.open();
    return q.field(0).asString();
}

int proximoCodigo(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT VALOR FROM PROXIMO_PARTICIPANTE_SPED(:E)"));
    q.setInt("E", empresa);
    q.open();
    return q.field(0).asInt();
}

// The generator moves up to codigo, never back.
void avancarGerador(db::Transaction& tr, int empresa, int codigo)
{
    const QString gerador = QLatin1Char('"') + geradorEmpresa(tr, empresa) + QLatin1Char('"');
    db::Query q(tr, QStringLiteral("SELECT GEN_ID(%1, MAXVALUE(0, :C - GEN_ID(%1, 0))) FROM RDB$DATABASE").arg(gerador));
    q.setInt("C", codigo);
    q.open();
}

// "Clientes" and "Fornecedores" of the company without a CNPJ/CPF though
// living in the country.
QString avisoSemDocumento()
{
    if (!dm)
        return QString();
    db::Transaction tr(dm->Interbase, db::readCommittedReadOnly());
    const QString semDocumento = QStringLiteral(" WHERE EMPRESA = :E AND PAIS = 1058 AND TRIM(COALESCE(CNPJ_CPF, '')) = ''");
    const QVariantMap e{{QStringLiteral("E"), EmpresaAtual}};
    const int clientes = contar(tr, QStringLiteral("SELECT COUNT(*) FROM CLIENTE") + semDocumento, e);
    const int fornecedores = contar(tr, QStringLiteral("SELECT COUNT(*) FROM FORNECEDOR") + semDocumento, e);
    if (clientes == 0 && fornecedores == 0)
        return QString();
    db::Query nome(tr, QStringLiteral("SELECT INSTITUICAO FROM PARSIS WHERE EMPRESA = :E"));
    nome.setInt("E", EmpresaAtual);
    nome.open();
    const QString brancos(8, QLatin1Char(' '));
    return u("O Sistema Detectou que a empresa ") + (nome.eof() ? QString() : nome.field(0).asString().trimmed()) +
           u("\rPossue no Banco de Dados o Total de\r\r") + brancos + QString::number(clientes) +
           u("  Clientes sem CNPJ ou CPF Cadastrado;\r") + brancos + QString::number(fornecedores) +
           u("  Fornecedores sem CNPJ ou CPF Cadastrado.\r\rPara Gerar o Código do Participante é Necessário que todos "
             "os Clientes e\rFornecedores que residem dentro do País tenham o CNPJ ou CPF");
}

struct ResultadoParticipante {
    QStringList gatilhosComErro;
};

FerramentaSuporte participanteSped()
{
    FerramentaSuporte f;
    f.titulo = u("Gerar Código do Participante (Cliente e Fornecedor)...");
    f.aviso = avisoSemDocumento();
    f.pergunta = u("Desejas Realmente Gerar o Código do Participante ?");
    auto resultado = std::make_shared<ResultadoParticipante>();
    f.executar = [resultado](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *resultado = {};
        db::Query clientes(tr, QStringLiteral("SELECT EMPRESA, CADASTRO FROM CLIENTE WHERE COALESCE(PARTICIPANTE_SPED_FISCAL, 0) = 0%1 "
                                              "ORDER BY EMPRESA, CADASTRO")
                                   .arg(emEmpresas(QStringLiteral("EMPRESA"))));
        clientes.open();
        db::Query fornecedores(tr, QStringLiteral("SELECT EMPRESA, CADASTRO, CNPJ_CPF FROM FORNECEDOR "
                                                  "WHERE COALESCE(PARTICIPANTE_SPED_FISCAL, 0) = 0%1 ORDER BY EMPRESA, CADASTRO")
                                       .arg(emEmpresas(QStringLiteral("EMPRESA"))));
        fornecedores.open();
        p.iniciar(u("Gerando Código Participante..."), clientes.recordCount() + fornecedores.recordCount());

        // A customer keeps its own code as participant unless another
        // participant of its company holds that number already.
        db::Query ocupado(tr, QStringLiteral("SELECT (SELECT COUNT(*) FROM CLIENTE WHERE EMPRESA = :E AND PARTICIPANTE_SPED_FISCAL = :C) + "
                                             "(SELECT COUNT(*) FROM FORNECEDOR WHERE EMPRESA = :E AND PARTICIPANTE_SPED_FISCAL = :C) "
                                             "FROM RDB$DATABASE"));
        // Before a company's first row, its generator moves past every code
        // its participants hold, so a drawn code is never one in use.
        QSet<int> preparadas;
        const auto preparar = [&](int empresa) {
            if (preparadas.contains(empresa))
                return;
            preparadas.insert(empresa);
            const QVariantMap e{{QStringLiteral("E"), empresa}};
            avancarGerador(tr, empresa,
                           qMax(contar(tr, QStringLiteral("SELECT MAX(PARTICIPANTE_SPED_FISCAL) FROM CLIENTE WHERE EMPRESA = :E"), e),
                                contar(tr, QStringLiteral("SELECT MAX(PARTICIPANTE_SPED_FISCAL) FROM FORNECEDOR WHERE EMPRESA = :E"), e)));
        };
        db::Query gravaCliente(tr, QStringLiteral("UPDATE CLIENTE SET PARTICIPANTE_SPED_FISCAL = :P WHERE EMPRESA = :E AND CADASTRO = :C"));
        int alterados = 0;
        for (clientes.first(); !clientes.eof(); clientes.next()) {
            const int empresa = clientes.field("EMPRESA").asInt();
            const int cadastro = clientes.field("CADASTRO").asInt();
            p.avancar(u("Cliente %1/%2").arg(empresa).arg(cadastro));
            preparar(empresa);
            ocupado.setInt("E", empresa);
            ocupado.setInt("C", cadastro);
            ocupado.open();
            const bool livre = ocupado.field(0).asInt() == 0;
            ocupado.close();
            const int codigo = livre ? cadastro : proximoCodigo(tr, empresa);
            antesDeAlterar();
            gravaCliente.setInt("P", codigo);
            gravaCliente.setInt("E", empresa);
            gravaCliente.setInt("C", cadastro);
            gravaCliente.execute();
            if (livre)
                avancarGerador(tr, empresa, codigo);
            ++alterados;
        }

        // A supplier shares the code of its customer twin (the lowest-coded
        // one with its CNPJ/CPF), or takes the company's next one.
        db::Query gemeo(tr, QStringLiteral("SELECT FIRST 1 PARTICIPANTE_SPED_FISCAL FROM CLIENTE WHERE EMPRESA = :E AND CNPJ_CPF = :D "
                                           "ORDER BY CADASTRO"));
        db::Query gravaFornecedor(
            tr, QStringLiteral("UPDATE FORNECEDOR SET PARTICIPANTE_SPED_FISCAL = :P WHERE EMPRESA = :E AND CADASTRO = :C"));
        for (fornecedores.first(); !fornecedores.eof(); fornecedores.next()) {
            const int empresa = fornecedores.field("EMPRESA").asInt();
            const int cadastro = fornecedores.field("CADASTRO").asInt();
            const QString documento = fornecedores.field("CNPJ_CPF").asString();
            p.avancar(u("Fornecedor %1/%2").arg(empresa).arg(cadastro));
            preparar(empresa);
            int codigo = 0;
            if (!documento.trimmed().isEmpty()) {
                gemeo.setInt("E", empresa);
                gemeo.setString("D", documento);
                gemeo.open();
                codigo = gemeo.eof() ? 0 : gemeo.field(0).asInt();
                gemeo.close();
            }
            if (codigo <= 0)
                codigo = proximoCodigo(tr, empresa);
            antesDeAlterar();
            gravaFornecedor.setInt("P", codigo);
            gravaFornecedor.setInt("E", empresa);
            gravaFornecedor.setInt("C", cadastro);
            gravaFornecedor.execute();
            ++alterados;
        }

        // The rules that code new and changed rows: what is missing is
        // installed from the program's layout, each on its own, a failure
        // named in the closing message.
        for (const auto& o : ObjetosParticipante) {
            const QString tipo = QString::fromLatin1(o.tipo), nome = QString::fromLatin1(o.nome);
            if (objetoExiste(tr, tipo, nome))
                continue;
            const QString erro = gravarLinha(tr, [&] {
                db::Query ddl(tr);
                ddl.setParamCheck(false);
                ddl.setSql(ComandoObjetoEsquema(tipo + QLatin1Char(' ') + nome));
                ddl.execute();
            });
            if (!erro.isEmpty() && tipo == QLatin1String("TRIGGER"))
                resultado->gatilhosComErro << u("Erro ao Criar a Trigger ") + nome;
            else if (!erro.isEmpty())
                resultado->gatilhosComErro << u("Erro ao Criar o Procedimento ") + nome;
        }
        return alterados;
    };
    f.mensagem = [resultado](int) {
        QString m = u("Código do Participante Gerado. Verifique...\r\r");
        for (const QString& erro : resultado->gatilhosComErro)
            m += erro + QStringLiteral("\r");
        return m + u("Verifique se as Triggers CLIENTE_01, CLIENTE_02, FORNECEDOR_01 e FORNECEDOR_02 foram Criadas no Banco de Dados");
    };
    return f;
}

} // namespace

void RegistrarReparosParticipante(const std::function<void(const QString&, FabricaFerramentaSuporte)>& registrar)
{
    registrar(QStringLiteral("Tfrmsuporte_participante_sped"), participanteSped);
}

} // namespace reparos
