#pragma once
// The company's table of entry natures for the suppliers' exit natures,
// kept in one editable grid: the exit nature, the entry nature it comes in
// under, and the natures of a sales return and of a purchase return of those
// goods. Each code typed or chosen is checked against the nature register
// and its kind; an exit nature has one row. Every row is committed as soon
// as it is stored or deleted.
#include "frames/grade_detalhe.h"
#include "platform/ui/screen.h"

#include <memory>

class QPushButton;

class Tfrmmov_configuracao_cfop_entrada : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_configuracao_cfop_entrada(QWidget* parent = nullptr);
    ~Tfrmmov_configuracao_cfop_entrada() override;

    std::unique_ptr<db::Transaction> trconfiguracao;
    GradeDetalhe* dbconfiguracao_cfop_entrada = nullptr;
    QPushButton* btnsair = nullptr;

    // The company's rows read again.
    void reabrir();
    // A nature code put into a code column (typed or chosen): the row gets
    // the nature's code and description, or both are cleared (a nature of
    // the wrong kind is told, as is an exit nature another row has).
    QVariant definirNatureza(const QString& campo, const QString& codigo);

protected:
    void screenShown() override;
    // Closing with a row typed and not stored asks first.
    bool screenMayClose() override;
    void screenClosing() override;
};
