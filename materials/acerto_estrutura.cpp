#include "materials/acerto_estrutura.h"

#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

int CodigoCampoAcertoEstrutura(const QString& texto)
{
    bool ok = false;
    const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    return ok ? codigo : 0;
}

ResultadoAcertoEstrutura AcertarEstruturaMateriais(db::Transaction& tr, const QString& grupoTexto,
                                                   const QString& subgrupoTexto, const QString& estrutura,
                                                   const std::function<bool(const QString& pergunta)>& confirmar)
{
    ResultadoAcertoEstrutura r;
    const int grupo = CodigoCampoAcertoEstrutura(grupoTexto);
    const int subgrupo = CodigoCampoAcertoEstrutura(subgrupoTexto);
    tr.ensureActive();
    const auto existe = [&tr](const QString& sql, const QVariantMap& valores) {
        db::Query q(tr, sql);
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        for (auto i = valores.begin(); i != valores.end(); ++i)
            q.setValue(i.key(), i.value());
        q.open();
        return !q.isEmpty();
    };
    if (!existe(QStringLiteral("SELECT 1 FROM GRUPO_MATERIA_PRIMA WHERE EMPRESA = :EMPRESA AND CADASTRO = :GRUPO"),
                {{QStringLiteral("GRUPO"), grupo}})) {
        r.recusa = RecusaAcertoEstrutura{QStringLiteral("Grupo do Material não Informado. Verifique..."),
                                         CampoAcertoEstrutura::Grupo};
        return r;
    }
    if (!existe(QStringLiteral("SELECT 1 FROM SUBGRUPO_MATERIA_PRIMA WHERE EMPRESA = :EMPRESA AND GRUPO = :GRUPO "
                               "AND CADASTRO = :SUBGRUPO"),
                {{QStringLiteral("GRUPO"), grupo}, {QStringLiteral("SUBGRUPO"), subgrupo}})) {
        r.recusa = RecusaAcertoEstrutura{QStringLiteral("SubGrupo do Material não Informado. Verifique..."),
                                         CampoAcertoEstrutura::Subgrupo};
        return r;
    }
    db::Query no(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO FROM ESTRUTURA_MATERIA_PRIMA "
                                    "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    no.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    no.setString(QStringLiteral("CADASTRO"), estrutura);
    no.open();
    if (no.isEmpty()) {
        r.recusa = RecusaAcertoEstrutura{QStringLiteral("Estrutura do Material não Informado. Verifique..."),
                                         CampoAcertoEstrutura::Estrutura};
        return r;
    }
    const QString tipo = no.field(2).asString();
    if (tipo != QStringLiteral("Analítico")) {
        r.recusa = RecusaAcertoEstrutura{
            QStringLiteral("A Estrutura ") + no.field(0).asString() + QStringLiteral(" ") + no.field(1).asString() +
                QStringLiteral(" do Material é do Tipo ") + tipo + QStringLiteral("\r") +
                QStringLiteral("Somente é permitido lançar Estruturas do Tipo Analítico. Verifique..."),
            CampoAcertoEstrutura::Estrutura};
        return r;
    }
    const QString codigoEstrutura = no.field(0).asString();
    // The material's own classification columns, materials only.
    const QString condicao = QStringLiteral("EMPRESA = :EMPRESA AND TIPO_MATERIA_PRIMA = '2' "
                                            "AND GRUPO_MATERIAL = :GRUPO AND SUBGRUPO_MATERIAL = :SUBGRUPO");
    db::Query conta(tr, QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE ") + condicao);
    conta.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    conta.setInt(QStringLiteral("GRUPO"), grupo);
    conta.setInt(QStringLiteral("SUBGRUPO"), subgrupo);
    conta.open();
    const int quantidade = conta.field(0).asInt();
    if (!confirmar(QStringLiteral("Confirma a alteração da estrutura de %1 materiais?").arg(quantidade)))
        return r;
    r.confirmado = true;
    db::Query muda(tr, QStringLiteral("UPDATE PRODUTO SET ESTRUTURA = :ESTRUTURA WHERE ") + condicao);
    muda.setString(QStringLiteral("ESTRUTURA"), codigoEstrutura);
    muda.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    muda.setInt(QStringLiteral("GRUPO"), grupo);
    muda.setInt(QStringLiteral("SUBGRUPO"), subgrupo);
    muda.execute();
    r.alterados = quantidade;
    return r;
}
