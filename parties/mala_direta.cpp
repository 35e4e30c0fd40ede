#include "parties/mala_direta.h"

QString TabelaTipoMalaDireta(const QString& tipo)
{
    if (tipo == TipoMalaDiretaFornecedor)
        return QStringLiteral("FORNECEDOR");
    if (tipo == TipoMalaDiretaRepresentante)
        return QStringLiteral("REPRESENTANTE_VENDA");
    return QStringLiteral("CLIENTE");
}

QString MontarEmailsCliente(const EmailsMalaDireta& emails, const QString& principal, const QString& compras,
                            const QString& financeiro)
{
    QString lista;
    auto incluir = [&lista](bool marcado, const QString& endereco) {
        // An address of blanks is none (the register keeps one blank for empty).
        if (!marcado || endereco.trimmed().isEmpty())
            return;
        lista = (lista + endereco).trimmed();
        if (!lista.endsWith(QLatin1Char(';')))
            lista += QLatin1Char(';');
    };
    incluir(emails.nfe, principal);
    incluir(emails.compras, compras);
    incluir(emails.financeiro, financeiro);
    return ListaDestinatarioMalaDireta(lista);
}

QString ListaDestinatarioMalaDireta(const QString& lista)
{
    QString r = lista;
    return r.replace(QLatin1Char(';'), QLatin1String("; "));
}

QString SqlFiltroMalaDireta(const QString& tipo, bool porRamoAtividade)
{
    const QString tabela = TabelaTipoMalaDireta(tipo);
    QString sql = QStringLiteral("SELECT CADASTRO, NOME, FONE, EMAIL");
    if (tabela == QLatin1String("CLIENTE"))
        sql += QStringLiteral(", EMAIL_DEPTO_COMPRAS, EMAIL_DEPTO_FINANCEIRO");
    sql += QStringLiteral(" FROM ") + tabela + QStringLiteral(" T WHERE T.EMPRESA = :EMPRESA");
    if (porRamoAtividade)
        sql += QStringLiteral(" AND T.RAMO_ATIVIDADE = :RAMO_ATIVIDADE");
    sql += QStringLiteral(" AND T.RECEBE_EMAIL_MALA_DIRETA = '2' AND COALESCE(T.INATIVO, '1') <> '2'"
                          " AND NOT EXISTS (SELECT 1 FROM IT_MALA_DIRETA I WHERE I.EMPRESA = T.EMPRESA"
                          " AND I.NUMERO = :NUMERO AND I.CLIENTE = T.CADASTRO) ORDER BY T.NOME");
    return sql;
}
